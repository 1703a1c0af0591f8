#pragma once
// One program of a program list: what a program-list file holds per program
// (name, publisher, product code, notes, locale) and the extra texts of the
// HTML export.
#include <string>

class CExportData {
public:
    CExportData() = default;
    // The copy takes texts and locale; its UTF-8 buffers start empty.
    CExportData(const CExportData& other);
    CExportData& operator=(const CExportData& other);
    virtual ~CExportData() = default;

    // Each returns the field as UTF-8 for a program-list file: without the
    // characters XML does not allow (XmlAllowedUtf8), since a file with one
    // of them is refused by every strict reader. The text stays valid until
    // the next call of the same getter or the end of the object.
    const char* GetNameUtf8();
    const char* GetPublisherUtf8();
    const char* GetProductCodeUtf8();
    const char* GetNotesUtf8();

    bool HasName() const { return !m_sName.empty(); }
    bool HasPublisher() const { return !m_sPublisher.empty(); }
    bool HasProductCode() const { return !m_sProductCode.empty(); }
    bool HasNotes() const { return !m_sNotes.empty(); }

    std::wstring m_sName;
    std::wstring m_sPublisher;
    std::wstring m_sProductCode; // filled only for Windows Installer programs
    std::wstring m_sNotes;
    int m_nLocaleId = 0; // 0 = none
    // Only for the HTML export; never written to a program-list file.
    std::wstring m_sInstalledVersion;
    std::wstring m_sNewestVersion;
    std::wstring m_sNewestMinorVersion;
    std::wstring m_sDescription;

private:
    std::string m_nameUtf8;
    std::string m_publisherUtf8;
    std::string m_productCodeUtf8;
    std::string m_notesUtf8;
};
