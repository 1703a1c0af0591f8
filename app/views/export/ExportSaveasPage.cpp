// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "views/export/ExportSaveasPage.h"

#include "foundation/FileManager.h"
#include "foundation/PersonalPath.h"
#include "foundation/ScopedHandle.h"
#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "views/export/ExportSheet.h"
#include "views/export/ProgramListWriter.h"
#include "views/html/XMLMan.h"

#include <cwchar>
#include <memory>

namespace {

const wchar_t kSource[] = L"ExportSaveAs";

// The class library's file-error causes that choose the message.
const int kCauseFileNotFound = 2;
// TestCreateFile folds access denied into disk full, so Export shows the same failure text for
// both causes.
const int kCauseAccessDenied = 5;
const int kCauseDiskFull = 13;

// Compares length characters case-insensitively at each start from from onward. It returns npos
// when what no longer fits in the rest of the text, for example when from is past the end.
std::wstring::size_type FindNoCase(const std::wstring& text, const wchar_t* what, std::wstring::size_type from)
{
    const size_t length = wcslen(what);
    for (size_t i = from; i + length <= text.size(); ++i) {
        if (_wcsnicmp(text.c_str() + i, what, length) == 0)
            return i;
    }
    return std::wstring::npos;
}

// MSXML's HTML output declares the encoding of the text it returns, UTF-16,
// in a META element at the start of the head; the file is UTF-8, so the
// declaration must say so (a browser that believes it shows garbage).
void DeclareUtf8(std::wstring& html)
{
    // Only META tags that start before the end of the head are checked; without a </head>, headEnd
    // is npos and every META tag in the text qualifies.
    const std::wstring::size_type headEnd = FindNoCase(html, L"</head>", 0);
    for (std::wstring::size_type meta = FindNoCase(html, L"<meta", 0); meta < headEnd;
         meta = FindNoCase(html, L"<meta", meta + 1)) {
        const std::wstring::size_type tagEnd = html.find(L'>', meta);
        // A charset match belongs to this tag only if it starts before the tag's '>'; only the
        // first such tag is changed.
        const std::wstring::size_type charset = FindNoCase(html, L"charset=utf-16", meta);
        if (charset < tagEnd) {
            html.replace(charset, wcslen(L"charset=utf-16"), L"charset=UTF-8");
            return;
        }
    }
}

} // namespace

CExportSaveasPage::CExportSaveasPage(CExportSheet& sheet)
    : PropertyPage(IDD_EXPORT_SAVEAS)
    , m_sheet(sheet)
{
}

BOOL CExportSaveasPage::OnInitDialog()
{
    PlaceExportPicture(Hwnd(), m_picture);
    return TRUE;
}

bool CExportSaveasPage::OnSetActive()
{
    // Each activation refills the path from the current title and type, so changes made on the
    // title page show up and replace any path typed before.
    SetItemText(IDC_EXPORT_PATH, m_sheet.GetDefaultFileName());
    PostButtons();
    return true;
}

void CExportSaveasPage::PostButtons()
{
    // Finish stays disabled while the path is empty; the EN_CHANGE handler keeps this current
    // while the user types.
    m_sheet.SetWizardButtons(
        GetItemText(IDC_EXPORT_PATH).empty() ? PSWIZB_BACK | PSWIZB_DISABLEDFINISH : PSWIZB_BACK | PSWIZB_FINISH);
}

bool CExportSaveasPage::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == IDC_EXPORT_PATH && code == EN_CHANGE) {
        PostButtons();
        return true;
    }
    if (id == IDC_EXPORT_BROWSE && code == BN_CLICKED) {
        OnSelect();
        return true;
    }
    return PropertyPage::OnCommand(id, code, control);
}

void CExportSaveasPage::OnSelect()
{
    SExportSaveDialog request;
    const bool html = m_sheet.m_nExportType == EXPORT_HTML;
    request.m_owner = SheetWindow();
    request.m_sDefaultExtension = html ? L"html" : L"qpl";
    request.m_sFilter = kit::ResourceChain::String(html ? IDS_FILE_FILTER_HTML : IDS_FILE_FILTER_QPL);
    request.m_dwFlags = OFN_OVERWRITEPROMPT;
    // The dialog starts from the resolved absolute path. A path that cannot be resolved, or that
    // is MAX_PATH characters or longer, leaves the dialog unopened.
    if (!ResolvePersonalPath(GetItemText(IDC_EXPORT_PATH), request.m_sFileName).m_bOk
        || request.m_sFileName.size() >= MAX_PATH)
        return;
    std::wstring chosen;
    if (!m_sheet.RunSaveDialog(request, chosen))
        return;
    SetItemText(IDC_EXPORT_PATH, chosen);
    // Focusing the edit and selecting all of its text lets the user check or overwrite the new
    // path at once.
    const HWND edit = Item(IDC_EXPORT_PATH);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

bool CExportSaveasPage::OnWizardFinish()
{
    const CQlbResult result = Export(GetItemText(IDC_EXPORT_PATH));
    if (result.m_bOk) {
        kit::Hooks::ShowMessageBox(Hwnd(), kit::ResourceChain::String(IDS_EXPORT_DONE),
            kit::ResourceChain::String(IDS_EXPORT_CAPTION), MB_OK | MB_ICONINFORMATION);
        return true;
    }
    kit::Hooks::ShowMessageBox(
        Hwnd(), result.GetText(), kit::ResourceChain::String(IDS_EXPORT_ERROR_CAPTION), MB_OK | MB_ICONERROR);
    // Returning false keeps the wizard open on this page so that another path can be tried.
    return false;
}

CQlbResult CExportSaveasPage::TestCreateFile(const std::wstring& path, bool& created)
{
    CQlbResult result;
    created = false;
    // OPEN_ALWAYS leaves a file that exists as it is: only the real write
    // replaces it, so nothing of the user's is lost when the export fails.
    CScopedFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The error is read immediately, because with OPEN_ALWAYS it reports ERROR_ALREADY_EXISTS even
    // when the open succeeds.
    const DWORD error = GetLastError();
    if (!file) {
        int cause = CFileManager::FileErrorCause(error);
        if (cause == kCauseAccessDenied)
            cause = kCauseDiskFull;
        QLB_SET_ERROR_CODE(result, cause, kSource);
        return result;
    }
    // created is true only when this call made a new file, so Export deletes only files that the
    // export created.
    created = error != ERROR_ALREADY_EXISTS;
    return result;
}

CQlbResult CExportSaveasPage::ExportProgramList(const std::wstring& path)
{
    // ownWriter holds the default writer for this call only; an injected writer is borrowed and
    // never deleted here.
    std::unique_ptr<IProgramListWriter> ownWriter;
    if (m_pListWriter == nullptr)
        ownWriter = std::make_unique<CSoapConProgramListWriter>();
    IProgramListWriter& writer = m_pListWriter != nullptr ? *m_pListWriter : *ownWriter;
    CQlbResult result = writer.Create(path, m_sheet.m_sTitle);
    const size_t count = m_sheet.GetSelectedKeys().size();
    // The loop stops at the first failing Add, and that failure becomes the result.
    for (size_t i = 0; i < count && result.m_bOk; ++i) {
        const CExportData data = m_sheet.GetExportData(i);
        // A selected key with no matching program yields data without a name, which is skipped.
        if (data.HasName())
            result = writer.Add(data);
    }
    // A list that lacks a chosen program is not written: the failure is the
    // outcome, and the file at the path stays as it was.
    if (result.m_bOk)
        result = writer.Write();
    // Free runs after success and after failure alike.
    writer.Free();
    return result;
}

CQlbResult CExportSaveasPage::ExportHtml(const std::wstring& path)
{
    CXMLMan xml;
    CQlbResult result = xml.BeginExport(m_sheet.m_sTitle);
    const size_t count = m_sheet.GetSelectedKeys().size();
    for (size_t i = 0; i < count && result.m_bOk; ++i) {
        const CExportData data = m_sheet.GetExportData(i);
        // Programs without a name are left out of the document, just as in the program-list
        // export.
        if (data.HasName())
            xml.AddExportProgram(data);
    }
    xml.EndExport();
    std::wstring html;
    result = xml.Transform(CXMLMan::StylePath(m_sheet.GetStylesFolder(), kExportStyleSheet), html);
    if (result.m_bOk) {
        DeclareUtf8(html);
        result = CFileManager().WriteTextFile(html, path);
    }
    return result;
}

CQlbResult CExportSaveasPage::Export(const std::wstring& pathText)
{
    std::wstring path;
    CQlbResult result = ResolvePersonalPath(pathText, path);
    if (!result.m_bOk)
        return result;
    bool created = false;
    // The test open comes before any writing, so a bad path fails without touching an existing
    // file.
    result = TestCreateFile(path, created);
    if (result.m_bOk) {
        if (m_sheet.m_nExportType == EXPORT_PROGRAM_LIST)
            result = ExportProgramList(path);
        else if (m_sheet.m_nExportType == EXPORT_HTML)
            result = ExportHtml(path);
        if (result.m_bOk)
            return result;
        // Only a file created by the test is removed; a file that was already at the path stays.
        if (created)
            ::DeleteFileW(path.c_str());
    }
    // The message depends on the code. Cause 2 gives the invalid-path text with the path, and
    // cause 13 (which includes access denied) gives the generic failure text. Any other code gives
    // a text showing the number.
    if (result.m_nCode == kCauseFileNotFound)
        result.m_sMessage = kit::ResourceChain::Format(IDS_EXPORT_INVALID_PATH, path.c_str());
    else if (result.m_nCode == kCauseDiskFull)
        result.m_sMessage = kit::ResourceChain::String(IDS_EXPORT_FAILED);
    else
        result.m_sMessage = kit::ResourceChain::Format(IDS_EXPORT_ERROR_NUMBER, result.m_nCode);
    return result;
}
