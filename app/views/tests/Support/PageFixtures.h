#pragma once
// Programs, news and lists the page tests and the page dump share. Texts
// carry the characters that escaping must handle (umlauts, "&", "<",
// apostrophes, backslashes, a control character).
#include "inventory/model/ExportData.h"
#include "inventory/model/NewsList.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/model/SoftwareList.h"

#include <string>
#include <vector>

// Key of the program whose name needs escaping everywhere.
extern const wchar_t kFixtureKey[];

// An installed, current program with readme, rating and notes, but no links and no news.
void FillPlainProgram(CSoftwareItem& item);
// A program with an update, every kind of link (one purchase link without
// link id, one download link without size) and news of its own.
void FillLinkedProgram(CSoftwareItem& item);
// A program of an imported list (matched): empty notes, no size, status
// current while the service gave no current version.
void FillMatchedProgram(CSoftwareItem& item);

// News of FillLinkedProgram's product, a general one and one without id.
void FillNews(CNewsList& news);
// An installed list for the start page: included, excluded, system and updated programs.
void FillInstalledList(CSoftwareList& list);
std::vector<CExportData> ExportPrograms();

// The language library built beside the test programs, as resource module
// for the lifetime of the object.
class CScopedEnglishTexts {
public:
    CScopedEnglishTexts();
    ~CScopedEnglishTexts();
    CScopedEnglishTexts(const CScopedEnglishTexts&) = delete;
    CScopedEnglishTexts& operator=(const CScopedEnglishTexts&) = delete;
    bool Loaded() const { return m_module != nullptr; }

private:
    HMODULE m_module = nullptr;
};

// COM for the test's thread (single-threaded apartment, as the program's main thread).
class CScopedOle {
public:
    CScopedOle()
        : m_hr(OleInitialize(nullptr))
    {
    }
    ~CScopedOle()
    {
        if (SUCCEEDED(m_hr))
            OleUninitialize();
    }
    CScopedOle(const CScopedOle&) = delete;
    CScopedOle& operator=(const CScopedOle&) = delete;

private:
    HRESULT m_hr;
};

// The styles folder beside the test programs.
std::wstring TestStylesFolder();
