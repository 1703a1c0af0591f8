#pragma once
// The XML documents behind the HTML pages (details, server news, start page)
// and the HTML export, and their transformation by an XSL style sheet through
// MSXML 3.0.
//
// A CXMLMan is made on the caller's stack for one document: one build fills
// its text, Transform turns it into HTML. Every value from the model goes
// through Escape (or EscapeForScript for the program key), which also drops
// the characters XML 1.0 forbids by the program's one rule (XmlAllowedText):
// one of them would make the whole document unreadable. Elements follow each other without white space.
//
// The builders take their data as arguments; the overloads that take the
// frame fetch it from there. Failures are results with the source "XMLMan".
#include "foundation/QlbResult.h"

#include <string>

class CSoftwareItem;
class CSoftwareList;
class CNewsList;
class CExportData;
struct IXMLDOMDocument;
class IFrameOperations;

// The head every page document starts with.
struct SPageHead {
    std::wstring m_sStylesFolder;
    bool m_bLargeFont = false;
};

// What the start page shows.
struct SStartPageData {
    const CSoftwareList* m_pInstalled = nullptr; // counted; required
    const CSoftwareList* m_pUpdates = nullptr; // updated programs, newest first; may be null
    const CNewsList* m_pNews = nullptr; // news chosen for the start page; null leaves the block out
    std::wstring m_sLastScan; // empty when no search has completed
    bool m_bHideSystem = false; // system programs are neither counted nor listed
};

class CXMLMan {
public:
    CXMLMan() = default;

    const std::wstring& GetText() const { return m_sText; }

    // Each replaces the text by its whole document on success; on failure the
    // text stays as it was.
    // documentNews is the document's news list (null: no document); the
    // program's own news become its message buttons.
    CQlbResult BuildDetails(const SPageHead& head, const CSoftwareItem* item, const CNewsList* documentNews);
    // news: the list chosen for the news tab; null gives an empty news block.
    CQlbResult BuildServerNews(const SPageHead& head, const CNewsList* news);
    CQlbResult BuildStartPage(const SPageHead& head, const SStartPageData& data);

    // The same, with the data taken from the main frame (null: no frame).
    CQlbResult BuildDetails(IFrameOperations* frame, const std::wstring& stylesFolder);
    CQlbResult BuildServerNews(IFrameOperations* frame, const std::wstring& stylesFolder);
    CQlbResult BuildStartPage(IFrameOperations* frame, const std::wstring& stylesFolder);

    // The export document: BeginExport replaces the text, AddExportProgram
    // appends one program, EndExport closes the document.
    CQlbResult BeginExport(const std::wstring& title);
    void AddExportProgram(const CExportData& program);
    void EndExport();

    // Transforms the text with the style sheet at xslPath; html is written
    // only on success.
    CQlbResult Transform(const std::wstring& xslPath, std::wstring& html) const;

    // A new MSXML 3.0 DOM document (synchronous, no validation, no external
    // resources), or null. The caller releases it.
    static IXMLDOMDocument* DomFromCOM();

    static std::wstring Escape(const std::wstring& text);
    // As Escape, but a backslash is doubled and an apostrophe becomes
    // "\&apos;", so that after parsing the text is the inside of a
    // single-quoted script string.
    static std::wstring EscapeForScript(const std::wstring& text);
    // 0 to 16 for the start page's gauge.
    static int GetUpdateRatio(int apps, int updates);

    // "%s\%s" of the styles folder and a style-sheet name.
    static std::wstring StylePath(const std::wstring& stylesFolder, const wchar_t* fileName);

    static std::wstring BuildInfoButtons(const CSoftwareItem& item);
    static std::wstring BuildDownloadButtons(const CSoftwareItem& item);
    static std::wstring BuildBuyButtons(const CSoftwareItem& item);
    // The message buttons of the news whose product id is the program's.
    static std::wstring BuildMessageButtons(const CSoftwareItem& item, const CNewsList& documentNews);
    // The newslist block; empty text for a null list.
    static std::wstring BuildNewsList(const CNewsList* news);
    static std::wstring BuildColumnCaptions();

private:
    static std::wstring Declaration();
    static std::wstring AppendStylePath(const SPageHead& head);

    std::wstring m_sText;
};

// File names of the style sheets in the styles folder.
extern const wchar_t kDetailsStyleSheet[];
extern const wchar_t kNewsStyleSheet[];
extern const wchar_t kStartStyleSheet[];
extern const wchar_t kExportStyleSheet[];
