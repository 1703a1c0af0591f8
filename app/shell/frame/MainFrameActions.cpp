// What leaves the program: a listed program's own uninstall, change, repair
// or readme command, and the registry-editor launcher that opens, backs up or
// removes the key of an orphaned uninstall entry. Both are started through
// the shell and not waited for; nothing comes back from them.
#include "shell/frame/MainFrame.h"

#include <utility>

#include "foundation/FileManager.h"
#include "foundation/Log.h"
#include "foundation/PersonalPath.h"
#include "foundation/QlbHelper.h"
#include "foundation/QlbInfos.h"
#include "foundation/SystemErrorText.h"
#include "inventory/model/ZombieList.h"
#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "kit/dialog/FileDialog.h"
#include "res/resource.h"
#include "shell/doc/QlbBrowserDoc.h"
#include "shell/frame/ProgramCommand.h"

namespace {

// Result texts name fixed places, so that they read the same in every build
// and in the logs users send.
const wchar_t kSource[] = L"MainFrm";
// Each place number below is used in exactly one SetInvalidParameter or SetError call, so a result
// text points at the one step that failed.
const int kPlaceEmptyCommand = 2123;
const int kPlaceSplitFailed = 2135;
const int kPlaceCommandNotStarted = 2164;
const int kPlaceLauncherNotStarted = 2210;
const int kPlaceKeyRefused = 2190;
const int kPlaceFileMissing = 2195;

// Source name for the application log lines; result texts carry kSource instead.
const wchar_t kLog[] = L"MainFrame";

// The same key can have been found in both registry views: the entry of the
// row's view goes.
void RemoveOrphanedEntry(CQlbBrowserDoc& doc, const std::wstring& fullKeyPath, bool in64BitView)
{
    CZombieList* list = doc.GetZombieList();
    // A null zombie list makes the loop condition false at once, so nothing is removed.
    for (size_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
        const CZombieItem* item = list->GetAt(i);
        // Comparing m_n64BitView with 0 turns the stored number into a bool, so any non-zero value
        // counts as the 64-bit view and matches in64BitView == true.
        if (item != nullptr && item->GetFullKeyPath() == fullKeyPath && (item->m_n64BitView != 0) == in64BitView) {
            // RemoveAt hands back the item it took out, and it is freed here. Returning at once
            // removes at most one entry and keeps the shifted index from being used.
            delete list->RemoveAt(i);
            return;
        }
    }
}

// A key the launcher is not given: logged, with the result and, when
// wanted, the user's words; false for an accepted key.
bool RefuseKey(const std::wstring& key, CQlbResult& result, std::wstring* userText)
{
    // An accepted key leaves both result and userText untouched.
    if (IsAcceptedCleanerKey(key))
        return false;
    // The refusal is logged even when the caller wants no user text.
    GetAppLog().Write(LOG_ERR, kLog, L"key refused: %s", key.c_str());
    result.SetInvalidParameter(L"Key", kSource, kPlaceKeyRefused);
    if (userText != nullptr)
        *userText = kit::ResourceChain::Format(IDS_CLEANER_KEY_REFUSED, key.c_str());
    return true;
}

} // namespace

// Returns true for each id it handles, even when there is no browser view and nothing runs. False
// lets OnCommand go on to the filter, link and customize handlers.
bool CMainFrame::OnActionCommand(UINT id)
{
    IUpperPane* pane = GetBrowserView();
    switch (id) {
    case ID_SEARCH_UPDATES:
        OnSearchForUpdates();
        return true;
    case ID_REFRESH:
        OnSoftwareChanged();
        return true;
    case ID_PROGRAM_UNINSTALL:
        // Uninstall, change and repair each take their command line from the selected row.
        if (pane != nullptr)
            RunProgramAction(pane->GetSelectedUninstallString(), CMDMODE_UNINSTALL);
        return true;
    case ID_PROGRAM_CHANGE:
        if (pane != nullptr)
            RunProgramAction(pane->GetSelectedModifyPath(), CMDMODE_CHANGE);
        return true;
    case ID_PROGRAM_REPAIR:
        if (pane != nullptr)
            RunProgramAction(pane->GetSelectedRepairCommand(), CMDMODE_REPAIR);
        return true;
    case ID_CLEANER_SEARCH:
        OnCleanerSearch();
        return true;
    case ID_CLEANER_OPEN_REGEDIT:
        OnCleanerOpen();
        return true;
    case ID_CLEANER_BACKUP:
        OnCleanerBackup();
        return true;
    case ID_CLEANER_REMOVE:
        OnCleanerRemove();
        return true;
    default:
        return false;
    }
}

// --- Program commands ---

void CMainFrame::RunProgramAction(const std::wstring& commandLine, int mode)
{
    // The uninstall-key watcher's rescan follows; the list then selects the neighbour.
    if (RunProgramCommand(commandLine, mode).m_bOk)
        if (IUpperPane* pane = GetBrowserView())
            pane->RememberNeighbourRow();
}

// The command is started through the shell and not waited for. An empty command line sets an error
// and shows no box; a failed split or a failed start shows the mode's box and sets an error.
CQlbResult CMainFrame::RunProgramCommand(const std::wstring& commandLine, int mode)
{
    CQlbResult result;
    if (commandLine.empty()) {
        result.SetInvalidParameter(L"Cmd", kSource, kPlaceEmptyCommand);
        return result;
    }
    std::wstring file;
    std::wstring parameters;
    // GetLastError is read right after the failed call, before the message box's own calls can
    // change it.
    if (!SplitCommandLine(commandLine, file, parameters)) {
        const DWORD error = GetLastError();
        ShowCommandError(mode, error);
        result.SetError(static_cast<int>(error), L"Invalid path or arguments", kSource, kPlaceSplitFailed);
        return result;
    }
    CQlbInfos infos;
    // InitOsVersion fills the OS name, which CommandVerb compares with the Windows Vista resource
    // string to choose the verb.
    infos.InitOsVersion();
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // The mode's own box says what failed; the shell's would come first.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = CommandVerb(infos.GetOsName(), kit::ResourceChain::String(IDS_OS_WINDOWS_VISTA));
    info.lpFile = file.c_str();
    // An empty parameter string is passed as null, so the shell gets no arguments at all.
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = SW_SHOW;
    // On failure the error code is again read first, then shown in the mode's box and stored in
    // the result.
    if (!kit::Hooks::RunShellExecute(info)) {
        const DWORD error = GetLastError();
        ShowCommandError(mode, error);
        result.SetError(static_cast<int>(error), L"ShellExecute failed", kSource, kPlaceCommandNotStarted);
    }
    return result;
}

void CMainFrame::ShowCommandError(int mode, DWORD error)
{
    // Only modes from CMDMODE_UNINSTALL to CMDMODE_README by value get a box. The text depends on
    // both mode and error code, the caption on the mode alone.
    if (mode < CMDMODE_UNINSTALL || mode > CMDMODE_README)
        return;
    kit::Hooks::ShowMessageBox(Hwnd(), kit::ResourceChain::String(CommandErrorTextId(mode, error)),
        kit::ResourceChain::String(CommandCaptionId(mode)), MB_OK | MB_ICONERROR);
}

// --- The launcher ---

CQlbResult CMainFrame::RunLauncher(
    const std::wstring& keyPath, const std::wstring& file, bool entryIn64BitView, int mode, std::wstring* userText)
{
    CQlbResult result;
    // Removal is given an empty key, and OnCleanerRemove checks each key itself before writing the
    // file, so only open and backup check the key here.
    if (mode != LAUNCH_REMOVE && RefuseKey(keyPath, result, userText))
        return result;
    // Backup and removal each need a file: the save path from the dialog or the written removal
    // file. Open works on the key alone.
    if (mode != LAUNCH_OPEN && file.empty()) {
        result.SetInvalidParameter(L"File", kSource, kPlaceFileMissing);
        // Here the user sees the result's own text rather than a resource text.
        if (userText != nullptr)
            *userText = result.GetText();
        return result;
    }
    // The launcher's file name depends on both the entry's registry view and whether Windows
    // itself is 64-bit. It is joined to m_sLauncherFolder with a backslash.
    const std::wstring program = m_sLauncherFolder + L"\\" + LauncherFileName(entryIn64BitView, RunsOn64BitWindows());
    const std::wstring arguments = LauncherArguments(mode, keyPath, file);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // The shell's own error box would come first and leave no error code.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    // The verb is fixed here, unlike RunProgramCommand, which picks it by OS.
    info.lpVerb = L"open";
    info.lpFile = program.c_str();
    info.lpParameters = arguments.c_str();
    info.nShow = SW_SHOW;
    if (!kit::Hooks::RunShellExecute(info)) {
        const DWORD error = GetLastError();
        result.SetError(static_cast<int>(error), L"ShellExecute failed", kSource, kPlaceLauncherNotStarted);
        GetAppLog().Write(LOG_ERR, kLog, L"launcher %s not started: %s", program.c_str(), result.GetText().c_str());
        if (userText != nullptr)
            *userText = kit::ResourceChain::Format(IDS_CLEANER_LAUNCH_FAILED, program.c_str(),
                SystemErrorText(error).c_str(), static_cast<unsigned>(error));
    }
    return result;
}

// --- Cleaner commands ---

void CMainFrame::OnCleanerSearch()
{
    CQlbBrowserDoc* doc = GetDoc();
    // BeginBusy fails while another job holds the busy state; the search is then not started.
    if (doc == nullptr || !BeginBusy(BUSY_CLEANER))
        return;
    CQlbResult result;
    doc->StartZombieSearch(result, Hwnd());
    // Only a failed start undoes the busy state here: StopBusy ends the animation and EndBusy
    // releases BUSY_CLEANER. A started search keeps both.
    if (!result.m_bOk) {
        StopBusy();
        EndBusy(BUSY_CLEANER);
    }
}

void CMainFrame::OnCleanerOpen()
{
    IUpperPane* pane = GetBrowserView();
    // The checked list is returned as a unique_ptr owned by this function, so it is freed on every
    // return.
    std::unique_ptr<CZombieList> checked = pane != nullptr ? pane->GetCheckedZombies() : nullptr;
    // Opening works on one entry only: no checked row or several checked rows do nothing.
    if (!checked || checked->GetCount() != 1)
        return;
    const CZombieItem* entry = checked->GetAt(0);
    std::wstring failure;
    const CQlbResult result
        = RunLauncher(entry->GetKeyName(), std::wstring(), entry->m_n64BitView != 0, LAUNCH_OPEN, &failure);
    if (!result.m_bOk)
        kit::Hooks::ShowMessageBox(Hwnd(), failure, std::wstring(), MB_OK | MB_ICONERROR);
}

void CMainFrame::OnCleanerBackup()
{
    IUpperPane* pane = GetBrowserView();
    std::unique_ptr<CZombieList> checked = pane != nullptr ? pane->GetCheckedZombies() : nullptr;
    if (!checked || checked->GetCount() != 1)
        return;
    const CZombieItem* entry = checked->GetAt(0);
    std::wstring defaultName;
    // The entry's display name is turned into the save dialog's default path. If that fails, no
    // dialog is shown.
    if (!ResolvePersonalPath(entry->GetDisplayName(), defaultName).m_bOk)
        return;
    // "reg" is the default extension, and OFN_OVERWRITEPROMPT asks before an existing file is
    // replaced.
    kit::FileDialog dialog(
        false, L"reg", defaultName, OFN_OVERWRITEPROMPT, kit::ResourceChain::String(IDS_FILE_FILTER_REG), Hwnd());
    // A cancelled dialog starts nothing.
    if (dialog.DoModal() != IDOK)
        return;
    std::wstring failure;
    const CQlbResult result
        = RunLauncher(entry->GetKeyName(), dialog.GetPathName(), entry->m_n64BitView != 0, LAUNCH_BACKUP, &failure);
    if (!result.m_bOk)
        kit::Hooks::ShowMessageBox(Hwnd(), failure, std::wstring(), MB_OK | MB_ICONERROR);
}

void CMainFrame::OnCleanerRemove()
{
    IUpperPane* pane = GetBrowserView();
    CQlbBrowserDoc* doc = GetDoc();
    // The doc is needed later to drop removed rows, so without it no checked list is taken and the
    // command does nothing.
    std::unique_ptr<CZombieList> checked = pane != nullptr && doc != nullptr ? pane->GetCheckedZombies() : nullptr;
    if (!checked || checked->GetCount() == 0)
        return;
    // The result is ignored: the call fails for a folder that already exists, and the loop goes on
    // either way.
    CreateDirectoryW(m_sRemovalFolder.c_str(), nullptr);
    // Each started removal keeps its key and view, so the matching row can be dropped after the
    // loop.
    std::vector<std::pair<std::wstring, bool>> removed;
    int failed = 0;
    std::wstring firstFailure;
    for (size_t i = 0; i < checked->GetCount(); ++i) {
        const CZombieItem* entry = checked->GetAt(i);
        const std::wstring key = entry->GetKeyName();
        CQlbResult result;
        std::wstring failure;
        // Nothing is written for a key the launcher would not be given.
        if (!RefuseKey(key, result, &failure)) {
            // Each entry's file path is built from the folder and the entry's index in the checked
            // list.
            const std::wstring file = RemovalFilePath(m_sRemovalFolder, static_cast<int>(i));
            // The delete file is written first. The launcher then gets only that file and an empty
            // key.
            result = CFileManager().WriteRegDeleteFile(key, file);
            if (result.m_bOk) {
                result = RunLauncher(std::wstring(), file, entry->m_n64BitView != 0, LAUNCH_REMOVE, &failure);
            } else {
                GetAppLog().Write(
                    LOG_ERR, kLog, L"removal file %s not written: %s", file.c_str(), result.GetText().c_str());
                failure = kit::ResourceChain::Format(IDS_CLEANER_FILE_FAILED, file.c_str());
            }
        }
        // A refused key leaves the result as RefuseKey set it, so it counts as a failure with
        // RefuseKey's text.
        if (result.m_bOk) {
            removed.emplace_back(key, entry->m_n64BitView != 0);
        } else if (failed++ == 0) {
            firstFailure = failure;
        }
    }
    // Only the rows whose removal was started leave the list.
    for (const auto& row : removed)
        RemoveOrphanedEntry(*doc, row.first, row.second);
    // The cleaner view is refreshed only when at least one row left the list.
    if (!removed.empty())
        pane->RefreshCleaner();
    // All failures share one box, which gives their count and the first failure's text.
    if (failed != 0)
        kit::Hooks::ShowMessageBox(Hwnd(),
            kit::ResourceChain::Format(IDS_CLEANER_REMOVE_FAILED, failed, firstFailure.c_str()), std::wstring(),
            MB_OK | MB_ICONERROR);
}
