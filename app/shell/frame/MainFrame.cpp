#include "shell/frame/MainFrame.h"

#include "foundation/FileManager.h"
#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/StrFormat.h"
#include "inventory/jobs/QlbAutoUpdater.h"
#include "inventory/jobs/RatingQueue.h"
#include "inventory/jobs/ShutdownJobs.h"
#include "inventory/store/ProductCacheWriter.h"
#include "inventory/store/QlbRegistryManager.h"
#include "kit/app/Dpi.h"
#include "kit/app/MessageLoop.h"
#include "kit/app/Profile.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "shell/app/ProgramEnd.h"
#include "shell/dialogs/QlbQuitDlg.h"
#include "shell/dialogs/QlbTrayHideDlg.h"
#include "shell/doc/QlbBrowserDoc.h"
#include "shell/frame/FrameHost.h"
#include "shell/frame/RibbonLayout.h"
#include "shell/frame/StandInPanes.h"
#include "shell/tray/TrayWnd.h"

namespace {

const wchar_t kLog[] = L"MainFrame";
const int kFrameWidth = 1000;
const int kFrameHeight = 750;
const DWORD kStatusBarStyle = 0x56008200;
const int kStatusBarMinHeight = 22;
const wchar_t kProfileRibbonMinimized[] = L"RibbonMinimized";
// What the worker waits at the end of the program may take at most.
const DWORD kQuitWaitMs = 10000;

void Log(const wchar_t* text) { GetAppLog().Write(LOG_INF, kLog, L"%s", text); }
void LogError(const wchar_t* text) { GetAppLog().Write(LOG_ERR, kLog, L"%s", text); }

} // namespace

const wchar_t CMainFrame::kClassName[] = L"QuellbrookFrame";
const wchar_t CMainFrame::kProfileSection[] = L"QuellbrookSettings";

CMainFrame::CSearchBar::CSearchBar()
    : kit::Dialog(IDD_SEARCH_BAR)
{
}

CMainFrame::CMainFrame(IFrameHost* host, SPaneFactory panes)
    : m_pHost(host)
    , m_PaneFactory(std::move(panes))
{
    if (!m_PaneFactory.upper)
        m_PaneFactory.upper = [] { return std::unique_ptr<kit::View>(new CStandInUpperPane); };
    if (!m_PaneFactory.lower)
        m_PaneFactory.lower = [] { return std::unique_ptr<kit::View>(new CStandInLowerPane); };
}

CMainFrame::~CMainFrame()
{
    m_bQuitting = true;
    StopFrameThreads(kQuitWaitMs);
    if (CQlbBrowserDoc* doc = GetDoc())
        doc->SetFrame(nullptr);
    if (m_pScheduler)
        m_pScheduler->Stop();
    m_pScheduler.reset();
    m_pRatingQueue.reset();
    if (m_pWatchStore)
        CQlbRegistryManager::StopUninstallWatch();
    m_pWatchStore.reset();
    if (m_Ribbon.IsWindow()) {
        RemoveCommandSurface(&m_Ribbon);
        RemoveCommandSurface(&m_Ribbon.GetQuickAccess());
    }
}

CQlbBrowserDoc* CMainFrame::GetDoc() const { return dynamic_cast<CQlbBrowserDoc*>(GetDocument()); }

CTrayWnd* CMainFrame::GetTrayWnd() const { return m_pHost != nullptr ? m_pHost->GetTrayWnd() : nullptr; }

std::wstring CMainFrame::GetLanguageCode() const
{
    return m_pHost != nullptr ? m_pHost->GetLanguageCode() : std::wstring(L"en");
}

bool CMainFrame::IsHiddenInTray() const { return m_pHost != nullptr && m_pHost->IsHiddenInTray(); }

void CMainFrame::SetHiddenInTray(bool hidden)
{
    if (m_pHost != nullptr)
        m_pHost->SetHiddenInTray(hidden);
}

// --- Creation ---

bool CMainFrame::PreCreateWindow(CreateParams& params)
{
    if (!kit::FrameWnd::PreCreateWindow(params))
        return false;
    params.className = kClassName;
    params.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    params.cx = kFrameWidth;
    params.cy = kFrameHeight;
    return true;
}

int CMainFrame::OnCreate(const CREATESTRUCTW& create)
{
    m_sLinkText = kit::ResourceChain::String(IDS_URL_HOME);
    // The ribbon takes the place of the frame's menu. Taking the menu away
    // before the client area is split gives the split its final height. The
    // menu stays with the frame: the customise sheet groups the commands by
    // its pop-ups.
    if (HMENU menu = GetMenu(Hwnd())) {
        SetMenu(Hwnd(), nullptr);
        m_MainMenu = kit::Menu(kit::ScopedMenu(menu));
    }
    // The document asks the frame for its window and its busy state.
    if (CQlbBrowserDoc* doc = GetDoc())
        doc->SetFrame(this);
    if (kit::FrameWnd::OnCreate(create) != 0)
        return -1;
    Log(L"CreateFrame ok");
    Log(L"InitCommandBars ok");

    kit::StatusBar& statusBar = GetStatusBar();
    if (!statusBar.Create(Hwnd(), ID_VIEW_STATUS_BAR, kStatusBarStyle)) {
        CreationFailed(L"CreateStatusBar failed");
        return -1;
    }
    statusBar.SetFont(kit::Dpi::RegularFont());
    statusBar.SetMinHeight(kStatusBarMinHeight);
    Log(L"CreateStatusBar ok");
    // The ribbon shows its commands' descriptions as tooltips.
    Log(L"CreateToolTips ok");

    // The ribbon's font before the ribbon: measuring every tab's groups is
    // the dearest part of its creation, and this way it happens once.
    SetCharacterSize(ID_CHAR_SIZE_11);
    if (!CreateRibbon())
        return -1;
    Log(L"CreateRibbon ok");
    LoadCustomization();
    SetColourScheme(ID_COLOUR_SCHEME_DARK_GRAY);
    // The one part of the ribbon's state that comes back: whether it was minimised.
    DWORD minimized = 0;
    if (kit::Profile().ReadInt(kProfileSection, kProfileRibbonMinimized, minimized) == ERROR_SUCCESS && minimized == 1)
        m_Ribbon.SetMinimized(true);

    m_pWatchStore.reset(new CQlbRegistryManager(Hwnd()));
    m_pWatchStore->StartUninstallWatch();
    m_pScheduler.reset(new CQlbAutoUpdater(Hwnd()));
    m_pScheduler->Start();

    SFilterSettings filter;
    if (CQlbRegistryManager().ReadFilter(filter))
        m_Filter = filter;
    else
        m_Filter = SFilterSettings();

    InitImportLists();
    UpdateTitle();

    if (!m_SearchBar.CreateModeless(Hwnd())) {
        CreationFailed(L"CreateDialogBar failed");
        return -1;
    }
    m_SearchBar.Show(SW_HIDE);
    AddTopBar(m_SearchBar.Hwnd());
    UpdateStatusBar();
    return 0;
}

bool CMainFrame::OnCreateClient(const CREATESTRUCTW&, const CreateContext& context)
{
    SMainFramePlacement placement;
    const bool havePlacement = CQlbRegistryManager().ReadMainFrame(placement) != FALSE;

    if (!m_Splitter.CreateStatic(Hwnd(), 2, 1)) {
        CreationFailed(FormatW(L"creating splitter failed (%lu)", GetLastError()));
        return false;
    }
    SetClientWindow(m_Splitter.Hwnd());
    const RECT client = ClientRect();
    const int half = (client.bottom - client.top) / 2;
    Log(L"creating main view");
    const bool upper = m_Splitter.CreateView(0, 0, m_PaneFactory.upper, SIZE { 0, half }, context.document)
        && dynamic_cast<IUpperPane*>(m_Splitter.GetPane(0, 0)) != nullptr;
    Log(L"creating detail view");
    const bool lower = upper && m_Splitter.CreateView(1, 0, m_PaneFactory.lower, SIZE { 0, half }, context.document)
        && dynamic_cast<ILowerPane*>(m_Splitter.GetPane(1, 0)) != nullptr;
    if (!upper || !lower) {
        CreationFailed(FormatW(L"creating view failed (%i - %i)", upper ? 1 : 0, lower ? 1 : 0));
        return false;
    }

    int height = half;
    if (havePlacement && placement.m_splitterHeight != 0)
        height = static_cast<int>(placement.m_splitterHeight);
    m_Splitter.SetRowHeight(0, height);
    m_Splitter.RecalcLayout();
    m_nStoredRowHeight = height;
    m_bSplitterReady = true;

    if (havePlacement) {
        if (placement.m_width != 0 && placement.m_height != 0 && placement.m_placement.showCmd == SW_SHOWNORMAL)
            SetWindowPos(Hwnd(), nullptr, placement.m_left, placement.m_top, placement.m_width, placement.m_height,
                SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        RECT desktop = {};
        GetWindowRect(GetDesktopWindow(), &desktop);
        SetWindowPos(Hwnd(), nullptr, (desktop.right - desktop.left) / 2 - kFrameWidth / 2,
            (desktop.bottom - desktop.top) / 2 - kFrameHeight / 2, kFrameWidth, kFrameHeight,
            SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

BOOL CMainFrame::CreateRibbon()
{
    kit::RibbonTable table = MainRibbonTable();
    auto texts = [](UINT id) { return kit::ResourceChain::String(id); };
    // The images before the ribbon, so that it is laid out once, with them.
    const kit::CommandImageResources images { IDR_COMMAND_IMAGES,
        { IDB_COMMANDS_16, IDB_COMMANDS_20, IDB_COMMANDS_24, IDB_COMMANDS_32 },
        { IDB_COMMANDS_LARGE_32, IDB_COMMANDS_LARGE_40, IDB_COMMANDS_LARGE_48, IDB_COMMANDS_LARGE_64 } };
    const bool haveImages = m_CommandImages.Load(images, kit::Dpi::ScreenDpi());
    if (haveImages)
        m_Ribbon.SetImages(&m_CommandImages);
    if (!m_Ribbon.Create(Hwnd(), table, texts)) {
        CreationFailed(L"Ribbon create failed");
        return FALSE;
    }
    if (!haveImages)
        GetAppLog().Write(LOG_WAR, kLog, L"%s", L"the command images could not be loaded: the ribbon shows text only");
    if (m_Ribbon.TabCount() != static_cast<int>(table.tabs.size())) {
        static const wchar_t* const kTabFailures[] = { L"Start tab create failed", L"Program tab create failed",
            L"Imports tab create failed", L"Cleaner tab create failed", L"Help tab create failed" };
        int failed = m_Ribbon.TabCount();
        CreationFailed(failed >= 0 && failed < 5 ? kTabFailures[failed] : L"Ribbon create failed");
        return FALSE;
    }
    m_Ribbon.onTabChanged = [this](int index) { OnRibbonTabChanged(index); };
    m_Ribbon.onEditEnter = [this](UINT id, const std::wstring& text) {
        if (id == ID_WEB_SEARCH)
            OnWebSearch(text);
    };
    m_Ribbon.onHeightChanged = [this] { RecalcLayout(); };
    kit::QuickAccessBar& quickAccess = m_Ribbon.GetQuickAccess();
    quickAccess.onAdd = [this](UINT command) { OnQuickAccessAdd(command); };
    quickAccess.onRemove = [this](UINT command) { OnQuickAccessRemove(command); };
    quickAccess.SetImages(&m_CommandImages);
    AddTopBar(m_Ribbon.Hwnd());
    AddCommandSurface(&m_Ribbon);
    AddCommandSurface(&quickAccess);
    return TRUE;
}

void CMainFrame::CreationFailed(const std::wstring& step)
{
    LogError(step.c_str());
    if (m_pHost != nullptr)
        m_pHost->OnFrameCreateFailed(step);
}

void CMainFrame::InitImportLists()
{
    CQlbBrowserDoc* doc = GetDoc();
    IUpperPane* pane = GetBrowserView();
    if (doc == nullptr || pane == nullptr)
        return;
    if (doc->HasImportItems()) {
        Log(L"InitImportLists failed");
        return;
    }
    std::vector<ImportListPos> lists = doc->GetImportPositions();
    if (lists.empty())
        return;
    SImportEntry first;
    first.list = lists.front();
    pane->SetFirstImportList(first);
}

void CMainFrame::UpdateTitle()
{
    std::wstring title = m_pHost != nullptr ? m_pHost->GetBrandingTitle() : std::wstring();
    if (!title.empty())
        SetText(title);
}

// --- Panes and pages ---

IUpperPane* CMainFrame::GetBrowserView() const
{
    return m_bSplitterReady ? dynamic_cast<IUpperPane*>(m_Splitter.GetPane(0, 0)) : nullptr;
}

ILowerPane* CMainFrame::GetTabbedView() const
{
    return m_bSplitterReady ? dynamic_cast<ILowerPane*>(m_Splitter.GetPane(1, 0)) : nullptr;
}

CSoftwareItem* CMainFrame::GetSelectedProgram() const
{
    IUpperPane* pane = GetBrowserView();
    return pane != nullptr ? pane->GetSelectedItem() : nullptr;
}

int CMainFrame::GetCurrentPage() const
{
    IUpperPane* pane = GetBrowserView();
    return pane != nullptr ? pane->GetCurrentPage() : PAGE_NONE;
}

bool CMainFrame::IsStartPageShown() const { return GetCurrentPage() == PAGE_START; }

void CMainFrame::ShowStartPage()
{
    if (IUpperPane* pane = GetBrowserView())
        pane->ShowStartPage();
}

void CMainFrame::RememberRowHeight()
{
    // Only a shown lower row leaves the upper row a height of its own.
    if (m_Splitter.IsWindow() && m_Splitter.IsRowShown(1))
        m_nStoredRowHeight = m_Splitter.GetRowHeight(0);
}

void CMainFrame::ShowLowerRow(bool show)
{
    if (!m_Splitter.IsWindow())
        return;
    if (show && m_nStoredRowHeight != -1)
        m_Splitter.SetRowHeight(0, m_nStoredRowHeight);
    m_Splitter.ShowRow(1, show);
}

void CMainFrame::ApplyPageSwitch(EPageCommand command)
{
    IUpperPane* pane = GetBrowserView();
    CQlbBrowserDoc* doc = GetDoc();
    if (pane == nullptr)
        return;
    SPageContext context;
    context.page = pane->GetCurrentPage();
    context.hasImportItems = doc != nullptr && doc->HasImportItems();
    context.hasImportView = pane->GetShownImportPos() != 0;
    context.hasRibbon = m_Ribbon.IsWindow();
    const SPageSwitch change = DecidePageSwitch(command, context);

    if (change.rememberRowHeight)
        RememberRowHeight();
    if (change.resetRowHeight)
        m_nStoredRowHeight = -1;
    if (change.lowerRow == LOWER_HIDE)
        ShowLowerRow(false);
    switch (change.showPage) {
    case PAGE_START:
        pane->ShowStartPage();
        break;
    case PAGE_PROGRAMS:
        pane->ShowProgramsPage();
        break;
    case PAGE_CLEANER:
        pane->ShowCleanerPage();
        break;
    case PAGE_IMPORT:
        pane->ShowImportPage(pane->GetShownImportPos());
        break;
    default:
        break;
    }
    if (change.lowerRow == LOWER_SHOW)
        ShowLowerRow(true);
    // The frame's own selection raises no tab event, so this does not come back here.
    if (change.selectTab >= 0 && m_Ribbon.IsWindow())
        m_Ribbon.SelectTab(change.selectTab);
    if (change.rebuildColumns >= 0)
        RebuildColumnsPopup(change.rebuildColumns == 1);
}

void CMainFrame::OnStartPage() { ApplyPageSwitch(PAGECMD_START); }
void CMainFrame::OnPrograms() { ApplyPageSwitch(PAGECMD_PROGRAMS); }
void CMainFrame::OnImportTab() { ApplyPageSwitch(PAGECMD_IMPORT); }
void CMainFrame::OnCleanerTab() { ApplyPageSwitch(PAGECMD_CLEANER); }

void CMainFrame::OnRibbonTabChanged(int index)
{
    EPageCommand command;
    if (PageCommandOfTab(index, command))
        ApplyPageSwitch(command);
}

void CMainFrame::RebuildColumnsPopup(bool importTab)
{
    IUpperPane* pane = GetBrowserView();
    if (pane == nullptr || !m_Ribbon.IsWindow())
        return;
    const std::vector<std::wstring> names = pane->GetColumnNames();
    std::vector<kit::RibbonMenuItem> items;
    for (int index : ColumnsPopupIndices(static_cast<int>(names.size()), importTab)) {
        kit::RibbonMenuItem item;
        item.id = ID_COLUMN_BASE + static_cast<UINT>(index);
        item.caption = names[static_cast<size_t>(index)];
        items.push_back(item);
    }
    m_Ribbon.SetPopupItems(importTab ? TAB_IMPORT : TAB_PROGRAMS, ID_COLUMNS, items);
}

BOOL CMainFrame::HideSystemPrograms() const { return m_Filter.m_showSystemPrograms == 0 ? TRUE : FALSE; }

void CMainFrame::UpdateStatusBar()
{
    CQlbBrowserDoc* doc = GetDoc();
    const CSoftwareList* installed = doc != nullptr ? doc->GetSoftwareList() : nullptr;
    // Only a final count is shown: before the first scan, and while the
    // scan's programs wait for their cached data, the last one stays (at the
    // start, none).
    if (installed == nullptr || !doc->AreCountsFinal())
        return;
    const int count = installed->CountIncluded(HideSystemPrograms());
    const int updates = installed->CountUpdates(HideSystemPrograms());
    if (CTrayWnd* tray = GetTrayWnd())
        tray->SetStatus(count, updates, FALSE);
    m_sStatusText = kit::ResourceChain::Format(IDS_STATUS_INSTALLED, count);
    SetMessageText(m_sStatusText);
}

// The kit's own idle text until a count is known.
std::wstring CMainFrame::GetIdleMessage() const
{
    return m_sStatusText.empty() ? kit::FrameWnd::GetIdleMessage() : m_sStatusText;
}

// --- Window state, close and quit ---

BOOL CMainFrame::SaveState()
{
    RECT rect = {};
    GetWindowRect(Hwnd(), &rect);
    SMainFramePlacement placement;
    placement.m_placement.length = sizeof(placement.m_placement);
    GetWindowPlacement(Hwnd(), &placement.m_placement);
    placement.m_left = rect.left;
    placement.m_top = rect.top;
    placement.m_width = rect.right - rect.left;
    placement.m_height = rect.bottom - rect.top;
    // The upper row's height at the window's size now: the splitter keeps
    // its share of the height, also while the lower row is hidden.
    int rowHeight = m_Splitter.IsWindow() ? m_Splitter.GetIdealRowHeight() : m_nStoredRowHeight;
    placement.m_splitterHeight = static_cast<DWORD>(rowHeight < 0 ? 0 : rowHeight);

    CQlbRegistryManager store;
    const BOOL placementWritten = store.WriteBinary(SET_MAINFRAME, &placement, sizeof(placement));
    if (IUpperPane* pane = GetBrowserView())
        pane->SaveListSettings();
    if (CQlbBrowserDoc* doc = GetDoc())
        doc->SaveNews();
    const BOOL filterWritten = store.WriteBinary(SET_FILTER, &m_Filter, sizeof(m_Filter));

    // The ribbon's state goes to the application profile; of it only the
    // minimised state is read back, and the user's toolbar and keys beside it.
    SaveCustomization();
    kit::Profile profile;
    profile.WriteInt(
        kProfileSection, L"RibbonTab", static_cast<DWORD>(m_Ribbon.IsWindow() ? m_Ribbon.GetSelectedTab() : 0));
    profile.WriteInt(kProfileSection, L"ColourScheme", m_nColourScheme);
    profile.WriteInt(kProfileSection, L"CharacterSize", m_nCharacterSize);
    profile.WriteInt(kProfileSection, kProfileRibbonMinimized, m_Ribbon.IsWindow() && m_Ribbon.IsMinimized() ? 1 : 0);
    return placementWritten && filterWritten ? TRUE : FALSE;
}

void CMainFrame::OnClose()
{
    CQlbRegistryManager store;
    DWORD trayHide = kDefaultTrayHide;
    store.ReadDword(SET_TRAYHIDE, trayHide);
    if (trayHide != 1) {
        CQlbTrayHideDlg notice;
        if (notice.DoModal(Hwnd()) == IDOK && notice.m_bDontShowAgain)
            store.WriteDword(SET_TRAYHIDE, 1);
    }
    SaveState();
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    CTrayWnd* tray = GetTrayWnd();
    if (GetWindowPlacement(Hwnd(), &placement) && tray != nullptr)
        tray->HideToTray(Hwnd(), placement.showCmd);
}

// Quitting waits only for the product cache's writer, within the end's
// budget: this may run inside a handler that a job's worker waits on (a
// result box, while the worker's message is handled), so no worker could
// end before the handlers below have returned. Every job is cancelled here,
// its calls to the service abandoned, and the application waits for the
// threads after the message loop.
LRESULT CMainFrame::OnQuitApp(WPARAM exitCode)
{
    if (m_bQuitting)
        return 0;
    if (exitCode != 1) {
        CQlbQuitDlg question;
        if (question.DoModal(Hwnd()) != IDOK)
            return 0;
    }
    EndProgram();
    // Open boxes and pop-ups go with the window; their modal loops end.
    Destroy();
    PostQuitMessage(static_cast<int>(exitCode));
    return 0;
}

void CMainFrame::EndProgram()
{
    CProgramEnd::Begin();
    SaveState();
    // From here on, what workers still deliver does nothing.
    m_bQuitting = true;
    // The user sees the program go at once; it takes over no later start.
    ShowWindow(Hwnd(), SW_HIDE);
    if (CTrayWnd* tray = GetTrayWnd())
        tray->RemoveIcon();
    if (m_pHost != nullptr)
        m_pHost->OnQuitConfirmed();
    StopFrameThreads(0);
    StopBusy();
    if (CQlbBrowserDoc* doc = GetDoc())
        doc->CancelJobs();
    SaveNotesAtEnd();
    // Ratings that wait for the running upload go up at the next start.
    if (m_pRatingQueue)
        m_pRatingQueue->KeepPending();
    CancelAllJobs();
    DeleteRegistryFiles();
}

void CMainFrame::SaveNotesAtEnd()
{
    CQlbBrowserDoc* doc = GetDoc();
    if (doc == nullptr)
        return;
    // A rescan rebuilds the list: the notes of a half-built one are not the user's.
    if (m_busyJob == BUSY_RESCAN) {
        LogError(L"the notes are not saved at the end: the program list is being rebuilt");
        return;
    }
    // The notes wait for the cache's writer, which may be writing a search's
    // new keys for seconds: it gets what is left of the saves' part and then
    // stops between two keys; those it has not begun the next save writes.
    if (!CProductCacheWriter::Finish(CProgramEnd::LeftUntilEndOf(CProgramEnd::EPart::Saves))) {
        LogError(L"the notes are not saved at the end: the product cache's writer still writes a key");
        return;
    }
    doc->SaveNotes();
}

// The Windows session ends (log-off, shut-down): what the quit does, the
// wait for the jobs included, within the same budget, here: once this
// handler returns the system may end the process at any moment.
void CMainFrame::OnEndSession()
{
    if (m_bQuitting)
        return;
    Log(L"the Windows session ends");
    EndProgram();
    CProgramEnd::EndJobs();
    if (m_pHost != nullptr)
        m_pHost->OnSessionEnded();
}

bool CMainFrame::IsQuitWaiting() const
{
    // Often asked during a scan: the queue is looked into every few tens of ms.
    const ULONGLONG kLookEveryMs = 20;
    const ULONGLONG now = GetTickCount64();
    if (m_bQuitSeen || now - m_nQuitLookedAt < kLookEveryMs)
        return m_bQuitSeen;
    m_nQuitLookedAt = now;
    return LookForQuit();
}

bool CMainFrame::LookForQuit() const
{
    if (m_bQuitSeen || m_bQuitting || !IsWindow())
        return m_bQuitSeen;
    // Only a quit that asks nothing more: one that asks may still be declined.
    MSG quit = {};
    m_bQuitSeen = kit::MessageLoop::IsPostedWaiting(Hwnd(), WM_QUIT_APP, quit) && quit.wParam == 1;
    return m_bQuitSeen;
}

void CMainFrame::DeleteRegistryFiles()
{
    const std::wstring& folder = m_sRemovalFolder;
    if (folder.empty())
        return;
    // Only the cleaner's own removal files, "del<n>.reg".
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW((folder + L"\\del*.reg").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            CFileManager().DeleteFile(folder + L"\\" + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_bQuitting && message >= WM_USER && message != WM_QUIT_APP)
        return 0;
    LRESULT result = 0;
    if (OnJobMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_CLOSE:
        // Closing never ends the program: the window goes to the tray.
        OnClose();
        return 0;
    case WM_QUIT_APP:
        return OnQuitApp(wParam);
    case WM_QUERYENDSESSION:
        // The session may still go on (another program may refuse its end):
        // only the window state is saved, and the end is agreed to.
        SaveState();
        return TRUE;
    case WM_ENDSESSION:
        if (wParam != FALSE)
            OnEndSession();
        return 0;
    case WM_SYSCOMMAND:
        // Alt or F10 alone, or Alt with a key: the ribbon's key tips.
        if ((wParam & 0xFFF0) == SC_KEYMENU && m_Ribbon.IsWindow() && m_Ribbon.OnKeyMenu(static_cast<wchar_t>(lParam)))
            return 0;
        break;
    default:
        break;
    }
    return kit::FrameWnd::WindowProc(message, wParam, lParam);
}
