/*
 * Implements the export wizard's sheet and its entry point. ShowExportWizard copies the frame's
 * programs, filter, styles folder and save-dialog hook into a sheet. It then adds the welcome,
 * choice, title and file pages in that order and runs the sheet modally. The pages share state
 * only through the sheet: the choice page fills the selected keys, the title page sets the title
 * and type, and the file page reads the default name and the per-key export data.
 */
#include "views/export/ExportSheet.h"

#include "inventory/model/SoftwareItem.h"
#include "kit/app/ResourceChain.h"
#include "kit/dialog/FileDialog.h"
#include "res/resource.h"
#include "views/export/ExportFilterPage.h"
#include "views/export/ExportSaveasPage.h"
#include "views/export/ExportTitlePage.h"
#include "views/export/ExportWelcomePage.h"

#include <cwctype>

namespace {

// Where a file name made from the title ends.
bool EndsFileName(wchar_t c) { return c < 0x20 || wcschr(L"\"<>:/\\|?*.", c) != nullptr; }

// Drops leading and trailing whitespace; text made only of blanks gives an empty string.
std::wstring Trim(const std::wstring& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && iswspace(text[first]))
        ++first;
    while (last > first && iswspace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

CExportSheet::CExportSheet(std::wstring caption, HWND parent, UINT startPage)
    : PropertySheet(std::move(caption), parent, startPage)
{
    SetWizardMode();
}

void CExportSheet::AddProgram(CSoftwareItem* program)
{
    if (program == nullptr)
        return;
    // Copying the program means that later changes to the frame's list do not reach the wizard.
    auto copy = std::make_unique<CSoftwareItem>();
    copy->CopyFrom(program);
    m_programs.Add(copy.release());
}

bool CExportSheet::RunSaveDialog(const SExportSaveDialog& request, std::wstring& path) const
{
    // A set hook replaces the system dialog entirely.
    if (m_saveDialog)
        return m_saveDialog(request, path);
    kit::FileDialog dialog(
        false, request.m_sDefaultExtension, request.m_sFileName, request.m_dwFlags, request.m_sFilter, request.m_owner);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return true;
}

std::wstring CExportSheet::DefaultFileName(const std::wstring& title, int exportType)
{
    const std::wstring fallback = kit::ResourceChain::String(IDS_EXPORT_DEFAULT_NAME);
    std::wstring name;
    if (!title.empty()) {
        size_t end = 0;
        // For "  Tools/Apps" the scan stops at '/', giving "Tools" after trimming and "Tools.qpl"
        // in the end. A title that starts with '.' gives end 0 and so the fallback name.
        while (end < title.size() && !EndsFileName(title[end]))
            ++end;
        name = end == 0 ? fallback : Trim(title.substr(0, end));
    }
    // A title of blanks leaves nothing to name the file after.
    if (name.empty())
        name = fallback;
    return name + (exportType == EXPORT_HTML ? L".html" : L".qpl");
}

CExportData CExportSheet::GetExportData(size_t index) const
{
    CExportData data;
    // An index past the selected keys returns empty data, which the export loops skip.
    if (index >= m_selectedKeys.size())
        return data;
    for (CSoftwareItem* program : m_programs) {
        // This is a linear search, and the first program with a matching key wins.
        if (program == nullptr || program->GetRegKey() != m_selectedKeys[index])
            continue;
        data.m_sName = program->GetDisplayName();
        data.m_sPublisher = program->GetPublisher();
        // The product code is filled only for MSI programs, where it is the registry key itself.
        if (IsMsiProductCode(program))
            data.m_sProductCode = program->GetRegKey();
        data.m_sNotes = program->GetNotes();
        // The version the lists show (a program unknown to the service: its registry version).
        data.m_sInstalledVersion = program->GetEffectiveVersion().GetText();
        data.m_sNewestVersion = program->GetCurrentVersion().GetText();
        data.m_sNewestMinorVersion = program->GetMinorUpdateVersion().GetText();
        data.m_sDescription = program->GetDescription();
        data.m_nLocaleId = static_cast<int>(program->GetLocaleId());
        break;
    }
    return data;
}

INT_PTR ShowExportWizard(HWND frame, const SExportWizardHost& host)
{
    CExportSheet sheet(kit::ResourceChain::String(IDS_EXPORT_CAPTION), frame);
    if (host.m_pPrograms != nullptr) {
        for (CSoftwareItem* program : *host.m_pPrograms)
            sheet.AddProgram(program);
    }
    if (host.m_pFilter != nullptr)
        sheet.SetDisplayFilter(*host.m_pFilter);
    sheet.SetStylesFolder(host.m_sStylesFolder);
    sheet.SetSaveDialog(host.m_saveDialog);

    CExportWelcomePage welcome(sheet);
    CExportFilterPage choice(sheet);
    CExportTitlePage title(sheet);
    CExportSaveasPage file(sheet);
    // The array order is the page order. The pages live on this stack frame, so they outlive
    // DoModal.
    kit::PropertyPage* const pages[] = { &welcome, &choice, &title, &file };
    for (kit::PropertyPage* page : pages)
        sheet.AddPage(*page);
    return sheet.DoModal();
}

void PlaceExportPicture(HWND page, kit::FittedPicture& picture)
{
    // 67 by 188 dialog units are converted to pixels with the page's font, so the picture's place
    // scales with that font.
    RECT rect = { 0, 0, 67, 188 }; // dialog units
    MapDialogRect(page, &rect);
    const HWND control = GetDlgItem(page, IDC_EXPORT_PICTURE);
    // The whole picture in its own proportions; without one, the control fills the place.
    if (!picture.Attach(control, rect))
        SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
            SWP_NOZORDER | SWP_NOACTIVATE);
}
