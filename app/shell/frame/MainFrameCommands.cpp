// The service connection brings winsock2.h, which must come before windows.h.
#include "inventory/connection/SoapCon.h"

#include "shell/frame/MainFrame.h"

#include "foundation/QlbDefs.h"
#include "foundation/UrlEncoding.h"
#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "foundation/ModulePath.h"
#include "inventory/jobs/QlbAutoUpdater.h"
#include "kit/dialog/FileDialog.h"
#include "kit/frame/CommandCategories.h"
#include "res/resource.h"
#include "shell/doc/QlbBrowserDoc.h"
#include "shell/frame/CommandState.h"
#include "shell/frame/FrameHost.h"
#include "shell/settings/SettingsSheet.h"
#include "shell/tray/TrayWnd.h"
#include "views/export/ExportSheet.h"
#include "views/history/QlbHistoryDlg.h"

namespace {

// ReadProgramList's count for a file that is not there: ~ENOENT.
const int kProgramListNotFound = -3;

// Pairs a character-size command with the font height handed to the ribbon.
struct SCharacterSize {
    UINT id;
    int height; // pixels at 96 DPI; 0: the system's
};

// SetCharacterSize looks up its id here: ID_CHAR_SIZE_13 gives height 13, and an id that is not
// listed changes nothing.
const SCharacterSize kCharacterSizes[] = {
    { ID_CHAR_SIZE_SYSTEM, 0 },
    { ID_CHAR_SIZE_11, 11 },
    { ID_CHAR_SIZE_13, 13 },
    { ID_CHAR_SIZE_15, 15 },
};

} // namespace

// --- Command states ---

SCommandContext CMainFrame::MakeCommandContext() const
{
    // Snapshot of frame, pane, doc and tray state that DecideCommandState turns into enabled and
    // checked flags. A missing pane, doc or tray leaves PAGE_NONE, 0 or false.
    SCommandContext context;
    IUpperPane* pane = GetBrowserView();
    CQlbBrowserDoc* doc = GetDoc();
    context.page = pane != nullptr ? pane->GetCurrentPage() : PAGE_NONE;
    context.busy = IsBusy();
    context.busyStoppable = CanStopBusyJob();
    context.importListCount = doc != nullptr ? doc->GetImportListCount() : 0;
    context.hasImportItems = doc != nullptr && doc->HasImportItems();
    if (pane != nullptr) {
        context.actionMask = pane->GetSelectedActions();
        if (context.page == PAGE_IMPORT) {
            // The shown import view is mapped back to its entry, so the context carries that
            // list's command id, or 0 when no entry matches.
            const SImportEntry* entry = FindImportEntryByView(pane->GetShownImportPos());
            context.shownImportCommand = entry != nullptr ? entry->commandId : 0;
        }
        context.includeChecked = pane->IsSelectedIncluded();
        // The two calls differ only in their argument; one fills the one-selected field, the other
        // the any-selected field.
        context.cleanerOneSelected = pane->HasCleanerSelection(true);
        context.cleanerAnySelected = pane->HasCleanerSelection(false);
    }
    context.filter = m_Filter;
    context.largeFont = m_bLargeFont;
    context.ribbonMinimized = m_Ribbon.IsWindow() && m_Ribbon.IsMinimized();
    context.hiddenInTray = IsHiddenInTray();
    CTrayWnd* tray = GetTrayWnd();
    context.trayIconShown = tray != nullptr && tray->IsIconShown();
    return context;
}

bool CMainFrame::OnUpdateCommand(kit::CmdState& state)
{
    // Close window and the status bar are the frame base's.
    if (kit::FrameWnd::OnUpdateCommand(state))
        return true;
    // Tray commands take their state from the tray window. Without a tray window, false reports
    // them as not handled.
    if (state.id == ID_TRAY_OPEN || state.id == ID_TRAY_SHOW_ICON) {
        CTrayWnd* tray = GetTrayWnd();
        return tray != nullptr && tray->OnUpdateCommand(state);
    }
    SCommandContext context = MakeCommandContext();
    // For a column id, only that column's bit is set, at state.id - ID_COLUMN_BASE, and only when
    // the column is visible. For example, id ID_COLUMN_BASE + 3 gives 1u << 3 = 8.
    if (state.id >= ID_COLUMN_FIRST && state.id <= ID_COLUMN_LAST) {
        if (IUpperPane* pane = GetBrowserView())
            if (pane->IsColumnVisible(state.id))
                context.visibleColumns = 1u << (state.id - ID_COLUMN_BASE);
    }
    const SCommandState decided = DecideCommandState(state.id, context);
    // An id DecideCommandState does not know is left to other handlers.
    if (!decided.known)
        return false;
    state.Enable(decided.enabled);
    state.SetCheck(decided.checked);
    // The box is refilled with the last search text only while it is empty and not being edited,
    // so text being typed is kept.
    if (state.id == ID_WEB_SEARCH && !m_sWebSearch.empty() && m_Ribbon.IsWindow()
        && m_Ribbon.GetEditText(ID_WEB_SEARCH).empty() && !m_Ribbon.IsEditing(ID_WEB_SEARCH))
        m_Ribbon.SetEditText(ID_WEB_SEARCH, m_sWebSearch);
    return true;
}

// --- Command handlers ---

bool CMainFrame::OnCommand(UINT id)
{
    // The handlers are tried in this order, and the first to claim the id ends the search.
    if (OnActionCommand(id) || OnFilterCommand(id) || OnLinkCommand(id) || OnCustomizeCommand(id))
        return true;
    if (id >= ID_IMPORT_VIEW_FIRST && id <= ID_IMPORT_VIEW_LAST) {
        OnImportView(id);
        return true;
    }
    // Column ids are claimed even without a browser view.
    if (id >= ID_COLUMN_FIRST && id <= ID_COLUMN_LAST) {
        if (IUpperPane* pane = GetBrowserView())
            pane->ToggleColumn(id);
        return true;
    }
    switch (id) {
    case ID_STOP:
        OnStop();
        return true;
    case ID_REFRESH_NEWS:
        OnRefreshNews();
        return true;
    case ID_VIEW_START_PAGE:
        OnStartPage();
        return true;
    case ID_VIEW_PROGRAMS:
        OnPrograms();
        return true;
    case ID_IMPORT:
        OnImportCommand();
        return true;
    case ID_SETTINGS:
        OnSettings();
        return true;
    case ID_EXPORT:
        OnExport();
        return true;
    case ID_HISTORY: {
        CQlbHistoryDlg history;
        history.DoModal(Hwnd());
        return true;
    }
    case ID_IMPORT_CLOSE:
        CloseImportList();
        return true;
    case ID_PROGRAM_INCLUDE:
        ToggleInclude();
        return true;
    case ID_PROGRAM_NEWS: {
        // Only the program's first news id is opened.
        CSoftwareItem* item = GetSelectedProgram();
        if (item != nullptr && item->GetNewsIdCount() > 0)
            OpenNews(static_cast<int>(item->GetNewsId(0)));
        return true;
    }
    case ID_WEB_SEARCH:
        // Without a ribbon an empty text is passed, which clears the stored search and opens
        // nothing.
        OnWebSearch(m_Ribbon.IsWindow() ? m_Ribbon.GetEditText(ID_WEB_SEARCH) : std::wstring());
        return true;
    case ID_LARGE_FONT:
        OnLargeFont();
        return true;
    case ID_RIBBON_MINIMIZE:
        if (m_Ribbon.IsWindow())
            m_Ribbon.SetMinimized(!m_Ribbon.IsMinimized());
        return true;
    case ID_TRAY_OPEN:
    case ID_TRAY_SHOW_ICON:
        // The tray window's own commands, also offered by the frame's surfaces.
        if (CTrayWnd* tray = GetTrayWnd())
            tray->Send(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return true;
    case ID_TRAY_EXIT:
    case ID_EXIT:
        // Both exit commands post WM_QUIT_APP, so the quit runs later from the message queue and
        // not inside this handler.
        Post(WM_QUIT_APP, 0, 0);
        return true;
    default:
        // Ids not handled above go to the frame base.
        return kit::FrameWnd::OnCommand(id);
    }
}

bool CMainFrame::OnLinkCommand(UINT id)
{
    // Fixed help and pack links open at once. Program links take the selected row's address and
    // fall back to an empty string without a view.
    IUpperPane* pane = GetBrowserView();
    std::wstring address;
    switch (id) {
    case ID_DOWNLOAD_PACKS:
        OpenURL(kit::ResourceChain::String(IDS_URL_PACKS));
        return true;
    case ID_HELP_TOPICS:
        OpenURL(kit::ResourceChain::String(IDS_URL_HELP));
        return true;
    case ID_HELP_PRIVACY:
        OpenURL(kit::ResourceChain::String(IDS_URL_PRIVACY));
        return true;
    case ID_PROGRAM_INFO:
        address = pane != nullptr ? pane->GetSelectedInfoUrl() : std::wstring();
        break;
    case ID_PROGRAM_DOWNLOAD:
        address = pane != nullptr ? pane->GetSelectedDownloadUrl() : std::wstring();
        break;
    case ID_PROGRAM_DIRECT_DOWNLOAD:
        address = pane != nullptr ? pane->GetSelectedDirectDownloadUrl() : std::wstring();
        break;
    case ID_PROGRAM_PURCHASE:
        address = pane != nullptr ? pane->GetSelectedPurchaseUrl() : std::wstring();
        break;
    default:
        return false;
    }
    // The address is stored in m_sLinkText, and OpenURL is given that member.
    m_sLinkText = address;
    OpenURL(m_sLinkText);
    return true;
}

bool CMainFrame::OnFilterCommand(UINT id)
{
    // False means the id is not a filter command. Otherwise ToggleFilterCommand has already
    // changed m_Filter.
    if (!ToggleFilterCommand(id, m_Filter))
        return false;
    // Only the page currently shown is refreshed with the new filter.
    if (IUpperPane* pane = GetBrowserView()) {
        if (pane->GetCurrentPage() == PAGE_PROGRAMS)
            pane->RefreshProgramList(true);
        else if (pane->GetCurrentPage() == PAGE_IMPORT)
            pane->RefreshImportView(pane->GetShownImportPos(), true);
    }
    // Ignored and system programs change the counts.
    if (id == ID_FILTER_IGNORED || id == ID_FILTER_SYSTEM)
        UpdateStatusBar();
    return true;
}

void CMainFrame::OnRefreshNews()
{
    CQlbBrowserDoc* doc = GetDoc();
    if (doc == nullptr || !BeginBusy(BUSY_NEWS))
        return;
    // As with the cleaner search, only a failed start releases the busy state here.
    if (!doc->StartNewsRefresh()) {
        StopBusy();
        EndBusy(BUSY_NEWS);
    }
}

// --- Program lists ---

UINT CMainFrame::FindFreeImportId() const
{
    // Returns the lowest id in the range that no entry uses. With entries on FIRST and FIRST+1, it
    // gives FIRST+2.
    for (UINT id = ID_IMPORT_VIEW_FIRST; id <= ID_IMPORT_VIEW_LAST; ++id) {
        bool used = false;
        for (const SImportEntry& entry : m_Imports)
            used = used || entry.commandId == id;
        if (!used)
            return id;
    }
    // Every id is taken; ImportProgramList then imports nothing.
    return 0;
}

const SImportEntry* CMainFrame::FindImportEntryByView(ImportViewPos view) const
{
    // A view position of 0 stands for no view and matches no entry.
    if (view == 0)
        return nullptr;
    for (const SImportEntry& entry : m_Imports)
        if (entry.view == view)
            return &entry;
    return nullptr;
}

void CMainFrame::OnImportCommand()
{
    // An open dialog that accepts only an existing file, with "qpl" as the default extension.
    kit::FileDialog dialog(
        true, L"qpl", std::wstring(), OFN_FILEMUSTEXIST, kit::ResourceChain::String(IDS_FILE_FILTER_QPL), Hwnd());
    if (dialog.DoModal() == IDOK)
        ImportProgramList(dialog.GetPathName());
}

BOOL CMainFrame::ImportProgramList(const std::wstring& path)
{
    CQlbBrowserDoc* doc = GetDoc();
    IUpperPane* pane = GetBrowserView();
    if (doc == nullptr || pane == nullptr || path.empty())
        return FALSE;
    const UINT commandId = FindFreeImportId();
    // With no free command id, the file is not read.
    if (commandId == 0)
        return FALSE;

    CSoapCon connection;
    // A count below 1 is an error. The not-found value picks its own text, and any other such
    // count gets the defective-file text.
    const int count = connection.ReadProgramList(path);
    if (count < 1) {
        // The list is closed before the box is shown.
        connection.CloseProgramList();
        const UINT textId = count == kProgramListNotFound ? IDS_IMPORT_NOT_FOUND : IDS_IMPORT_DEFECTIVE;
        kit::Hooks::ShowMessageBox(Hwnd(), kit::ResourceChain::Format(textId, path.c_str()),
            kit::ResourceChain::String(IDS_IMPORT_ERROR_CAPTION), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    std::wstring title = connection.GetProgramListTitle();
    if (title.empty())
        title = kit::ResourceChain::Format(IDS_IMPORT_NO_TITLE, ++m_nUntitledCount);

    SImportEntry entry;
    entry.commandId = commandId;
    // The doc list is created first, then filled with items tagged with the command id, then
    // matched against installed programs.
    entry.list = doc->AddImportList(title);
    for (int i = 0; i < count; ++i)
        doc->AddImportItem(commandId, entry.list, connection.GetProgram(i));
    doc->MatchImportList(entry.list);

    if (m_Ribbon.IsWindow()) {
        kit::RibbonMenuItem item;
        item.id = commandId;
        item.caption = kit::LiteralMenuText(title);
        // The ribbon's import menu gets an item with this list's id, so OnImportView can switch to
        // it.
        m_Ribbon.AddPopupItem(ID_IMPORT_VIEWS, item);
    }
    // The first list takes over the existing first import view and opens the lower row afresh
    // (height -1). A later list gets a new view, which is shown only when it was added.
    if (doc->GetImportListCount() < 2) {
        pane->SetFirstImportList(entry);
        m_nStoredRowHeight = -1;
        ShowLowerRow(true);
    } else if (pane->AddImportView(title, entry)) {
        pane->ShowImportPage(entry.view);
    }
    // The entry is stored after the pane calls, and its view is then used for the refresh.
    m_Imports.push_back(entry);
    pane->RefreshImportView(entry.view, true);
    connection.CloseProgramList();
    return TRUE;
}

BOOL CMainFrame::OpenProgramListFile(const std::wstring& path)
{
    // On top of the import, a success opens the lower row and the Imports tab.
    const BOOL imported = ImportProgramList(path);
    if (imported) {
        m_nStoredRowHeight = -1;
        ShowLowerRow(true);
        // Selecting the Imports tab shows its page.
        OnImportTab();
    }
    return imported;
}

void CMainFrame::CloseImportList()
{
    CQlbBrowserDoc* doc = GetDoc();
    IUpperPane* pane = GetBrowserView();
    if (doc == nullptr || pane == nullptr)
        return;
    // The list to close is the one whose view is shown.
    const ImportViewPos shown = pane->GetShownImportPos();
    auto entry = m_Imports.begin();
    while (entry != m_Imports.end() && entry->view != shown)
        ++entry;
    if (entry == m_Imports.end())
        return;
    // The next view is preferred, then the previous one; 0 means this is the only list.
    ImportViewPos next = pane->GetNextImportPos(entry->view);
    if (next == 0)
        next = pane->GetPrevImportPos(entry->view);
    if (next != 0)
        pane->ShowImportPage(next);
    if (m_Ribbon.IsWindow())
        m_Ribbon.RemovePopupItem(ID_IMPORT_VIEWS, entry->commandId);
    // The last list is cleared, not removed: the row height is remembered before the lower row is
    // hidden.
    if (next == 0) {
        // The last list: its (now empty) list and view wait for the next import.
        doc->ClearImportList(entry->list);
        RememberRowHeight();
        ShowLowerRow(false);
        pane->RefreshImportView(entry->view, true);
    } else {
        doc->RemoveImportList(entry->list);
        pane->RemoveImportView(entry->view);
    }
    // The entry is erased last, because its fields are read above.
    m_Imports.erase(entry);
}

void CMainFrame::OnImportView(UINT id)
{
    IUpperPane* pane = GetBrowserView();
    if (pane == nullptr)
        return;
    // An id with no matching entry shows nothing.
    for (const SImportEntry& entry : m_Imports) {
        if (entry.commandId == id) {
            pane->ShowImportPage(entry.view);
            return;
        }
    }
}

void CMainFrame::ToggleInclude()
{
    IUpperPane* pane = GetBrowserView();
    // Include is toggled only on the program and import pages.
    if (pane != nullptr && (pane->GetCurrentPage() == PAGE_PROGRAMS || pane->GetCurrentPage() == PAGE_IMPORT))
        pane->ToggleFocusedInclude();
}

// --- Settings and export ---

void CMainFrame::OnSettings()
{
    SSettingsSheetHost host;
    host.m_sProgramPath = GetModulePath();
    const std::wstring folder = GetModuleFolder();
    // Without a module folder, no language folder is set.
    if (!folder.empty())
        host.m_sLangFolder = folder + L"\\lang";
    // A schedule that cannot be read back says so (the box of the reload).
    host.m_reloadSchedule = [this] { ReloadAutoUpdateSettings(); };
    // The tray callback is offered only if a tray window exists now. It looks the tray up again
    // when called.
    if (GetTrayWnd() != nullptr)
        host.m_showTrayIcon = [this](bool shown) {
            if (CTrayWnd* tray = GetTrayWnd())
                tray->ShowTrayIcon(shown ? TRUE : FALSE, FALSE);
        };
    // A saved change of language posts WM_QUIT_APP (1) to this window.
    ShowSettingsSheet(Hwnd(), host);
}

void CMainFrame::OnExport()
{
    CQlbBrowserDoc* doc = GetDoc();
    SExportWizardHost host;
    host.m_pPrograms = doc != nullptr ? doc->GetSoftwareList() : nullptr;
    // The wizard gets a pointer to m_Filter itself, not a copy.
    host.m_pFilter = &m_Filter;
    // Without a host, the styles folder is empty.
    host.m_sStylesFolder = m_pHost != nullptr ? m_pHost->GetStylesFolder() : std::wstring();
    ShowExportWizard(Hwnd(), host);
}

// --- Web search and appearance ---

void CMainFrame::OnWebSearch(const std::wstring& text)
{
    // The text is stored even when empty, which clears the remembered search.
    m_sWebSearch = text;
    if (text.empty())
        return;
    const std::wstring page = kit::ResourceChain::String(IDS_URL_HOME) + L"/search";
    // The page is the home address plus "/search", with the text URL-encoded as the query
    // parameter.
    OpenURL(page + L"?" + UrlEncodeParam(L"query", text));
}

void CMainFrame::OnLargeFont()
{
    // The size is chosen before the flag flips: large goes to ID_CHAR_SIZE_11, otherwise to
    // ID_CHAR_SIZE_15.
    SetCharacterSize(m_bLargeFont ? ID_CHAR_SIZE_11 : ID_CHAR_SIZE_15);
    m_bLargeFont = !m_bLargeFont;
    if (ILowerPane* lower = GetTabbedView())
        lower->SetLargeFont(m_bLargeFont);
    IUpperPane* pane = GetBrowserView();
    if (pane == nullptr)
        return;
    pane->SetLargeFont(m_bLargeFont);
    // The start page is redrawn itself; on other pages the lower pane's details are refreshed.
    if (pane->GetCurrentPage() == PAGE_START)
        pane->RefreshStartPage();
    else if (ILowerPane* lower = GetTabbedView())
        lower->RefreshDetails();
}

void CMainFrame::SetColourScheme(UINT id)
{
    // Ids outside the scheme range change nothing.
    if (id < ID_COLOUR_SCHEME_FIRST || id > ID_COLOUR_SCHEME_LAST)
        return;
    m_nColourScheme = id;
    // The scheme id is kept even before the ribbon window exists.
    if (!m_Ribbon.IsWindow())
        return;
    // Dark gray is chosen only for its own id; every other scheme id gets white.
    m_Ribbon.SetScheme(id == ID_COLOUR_SCHEME_DARK_GRAY ? kit::RibbonScheme::DarkGray() : kit::RibbonScheme::White());
    // Passing 1 as the region repaints the whole frame border, then all child windows are
    // invalidated.
    SendMessageW(Hwnd(), WM_NCPAINT, 1, 0);
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_ALLCHILDREN | RDW_INVALIDATE);
}

void CMainFrame::SetCharacterSize(UINT id)
{
    for (const SCharacterSize& size : kCharacterSizes) {
        if (size.id == id) {
            m_nCharacterSize = id;
            // Before the ribbon is made it only keeps the height.
            m_Ribbon.SetFontHeight(size.height);
            return;
        }
    }
}
