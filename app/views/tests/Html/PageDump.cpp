// Writes the transformed pages of the test fixtures as UTF-8 files into the
// folder given on the command line: details-plain.html, details-links.html,
// details-imported.html, start.html, news.html, export.html.
#include "views/html/XMLMan.h"

#include "PageFixtures.h"
#include "RecordingFrame.h"
#include "foundation/StrFormat.h"

#include <cstdio>

namespace {

// Transforms xml with the named sheet from the test styles folder, converts the HTML to UTF-8 and
// writes the bytes. Any failure is printed on stderr with the page name and gives false.
bool WritePage(const std::wstring& folder, const wchar_t* name, const CXMLMan& xml, const wchar_t* sheet)
{
    std::wstring html;
    CQlbResult result = xml.Transform(CXMLMan::StylePath(TestStylesFolder(), sheet), html);
    if (!result.m_bOk) {
        fwprintf(stderr, L"%ls: %ls\n", name, result.GetText().c_str());
        return false;
    }
    const std::string bytes = ToUtf8(html);
    // Binary mode writes the UTF-8 bytes without newline translation.
    FILE* file = _wfopen((folder + L"\\" + name).c_str(), L"wb");
    if (file == nullptr) {
        fwprintf(stderr, L"%ls: cannot write into %ls\n", name, folder.c_str());
        return false;
    }
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write; both steps must succeed.
    return fclose(file) == 0 && written;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Exactly one argument, the target folder, is accepted; otherwise the program prints usage and
    // exits with 2.
    if (argc != 2) {
        fwprintf(stderr, L"usage: html_pages <folder>\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    CScopedOle ole;
    CScopedEnglishTexts texts;
    // Missing texts only give a warning; the pages are still written.
    if (!texts.Loaded())
        fwprintf(stderr, L"warning: lang\\en\\qlbrs.dll not found beside the program; dates stay empty\n");

    CRecordingFrame frame;
    FillInstalledList(frame.m_document.m_installed);
    FillNews(frame.m_document.m_news);
    const SPageHead head { TestStylesFolder(), false };
    bool ok = true;

    CSoftwareItem plain, linked, matched;
    FillPlainProgram(plain);
    FillLinkedProgram(linked);
    FillMatchedProgram(matched);
    const struct {
        const wchar_t* name;
        const CSoftwareItem* item;
    } details[] = { { L"details-plain.html", &plain }, { L"details-links.html", &linked },
        { L"details-imported.html", &matched } };
    for (const auto& page : details) {
        CXMLMan xml;
        // With "&& ok" last, every page is attempted even after an earlier failure, and the exit
        // code becomes 1 if any page fails. A failed build writes no file and prints nothing.
        ok = xml.BuildDetails(head, page.item, &frame.m_document.m_news).m_bOk
            && WritePage(folder, page.name, xml, kDetailsStyleSheet) && ok;
    }
    CXMLMan start;
    ok = start.BuildStartPage(&frame, head.m_sStylesFolder).m_bOk
        && WritePage(folder, L"start.html", start, kStartStyleSheet) && ok;
    CXMLMan news;
    ok = news.BuildServerNews(&frame, head.m_sStylesFolder).m_bOk
        && WritePage(folder, L"news.html", news, kNewsStyleSheet) && ok;
    CXMLMan exported;
    // The export is built by BeginExport, one AddExportProgram per program, then EndExport, before
    // the transform.
    exported.BeginExport(L"Tom & Jerry's programs");
    for (const CExportData& program : ExportPrograms())
        exported.AddExportProgram(program);
    exported.EndExport();
    ok = WritePage(folder, L"export.html", exported, kExportStyleSheet) && ok;
    return ok ? 0 : 1;
}
