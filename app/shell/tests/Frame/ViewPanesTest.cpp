// The frame over the views' containers: imported lists reach their own list
// views, named by the frame's view numbers, and the shown page follows.
// The service connection brings winsock2.h, which must come before windows.h.
#include "inventory/connection/SoapCon.h"

#include "FrameFixture.h"
#include "UninstallFixture.h"

#include <ole2.h>
#include "shell/panes/BrowserPane.h"
#include "shell/panes/FrameOperationsAdapter.h"
#include "shell/panes/TabbedPane.h"
#include "shell/panes/ViewPanes.h"
#include "kit/app/MessageLoop.h"
#include "kit/ole/BrowserHost.h"
#include "views/html/ImpIDispatch.h"
#include "views/html/QlbStartView.h"

#include <algorithm>
#include <functional>

namespace {

// A list page that keeps the list it was handed.
class CRecordingList : public kit::View, public IProgramListView {
public:
    bool CreateListView(HWND parent, const RECT& rect, UINT id, kit::Document* document) override
    {
        return CreateView(parent, rect, id, document);
    }
    kit::View& GetView() override { return *this; }
    const CSoftwareItem* GetSelectedItem() override { return nullptr; }
    std::wstring GetSelectedUninstallString() override { return std::wstring(); }
    std::wstring GetSelectedModifyPath() override { return std::wstring(); }
    std::wstring GetSelectedRepairCommand() override { return std::wstring(); }
    std::wstring GetSelectedInfoUrl() override { return std::wstring(); }
    std::wstring GetSelectedDownloadUrl() override { return std::wstring(); }
    std::wstring GetSelectedDirectDownloadUrl() override { return std::wstring(); }
    std::wstring GetSelectedPurchaseUrl() override { return std::wstring(); }
    BOOL IsSelectedIncluded() override { return FALSE; }
    BOOL IsColumnVisible(UINT) override { return FALSE; }
    void ToggleColumn(UINT) override { }
    void SetLargeFont(bool) override { }
    void RememberNeighbourRow() override { }
    void SelectProgramByKey(const std::wstring&) override { }
    void SelectProgramById(int) override { }
    void SetIncludeCheck(const std::wstring&, bool) override { }
    void RefreshList(bool) override { ++m_nRefreshes; }
    void SetImportList(UINT command, CSoftwareList* list, IProgramListView*) override
    {
        m_nCommand = command;
        m_pList = list;
    }
    BOOL SaveListSettings() override { return TRUE; }

    UINT m_nCommand = 0;
    CSoftwareList* m_pList = nullptr;
    int m_nRefreshes = 0;
};

class CPlainCleaner : public kit::View, public ICleanerView {
public:
    bool CreateListView(HWND parent, const RECT& rect, UINT id, kit::Document* document) override
    {
        return CreateView(parent, rect, id, document);
    }
    kit::View& GetView() override { return *this; }
    void FillList() override { }
    std::unique_ptr<CZombieList> GetCheckedZombies() override { return nullptr; }
    BOOL HasSelection(bool) override { return FALSE; }
    void RemoveCheckedZombies() override { }
};

// A list page whose window cannot be made.
class CFailingList : public CRecordingList {
public:
    bool CreateListView(HWND, const RECT&, UINT, kit::Document*) override { return false; }
};

class CFailingCleaner : public CPlainCleaner {
public:
    bool CreateListView(HWND, const RECT&, UINT, kit::Document*) override { return false; }
};

// A pane whose window cannot be made.
class CFailingPane : public kit::View {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return message == WM_CREATE ? -1 : kit::View::WindowProc(message, wParam, lParam);
    }
};

// The browser control cannot be made, as where a process it needs is not up.
HRESULT NoBrowser(IOleObject** object)
{
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

class ViewPanesTest : public FrameTest {
protected:
    void SetUp() override
    {
        // The pages' browser controls need OLE, as in the program.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        m_context.m_pBridge = &m_bridge;
        m_context.m_sStylesFolder = m_folder.Path();
        m_panes = MakeViewPanes(&m_context, [this](const SViewContext&) {
            SListPageFactory lists;
            lists.m_makeProgramList = [this]() -> std::unique_ptr<IProgramListView> {
                std::unique_ptr<CRecordingList> list(
                    m_failingList == static_cast<int>(m_lists.size()) ? new CFailingList : new CRecordingList);
                m_lists.push_back(list.get());
                return list;
            };
            lists.m_makeCleaner = [this]() -> std::unique_ptr<ICleanerView> {
                if (m_bFailingCleaner)
                    return std::make_unique<CFailingCleaner>();
                return std::make_unique<CPlainCleaner>();
            };
            return lists;
        });
        FrameTest::SetUp();
        ASSERT_EQ(2u, m_lists.size()); // the installed programs and the first import view
    }

    void TearDown() override
    {
        kit::BrowserHost::SetControlFactoryForTests(nullptr);
        FrameTest::TearDown();
        OleUninitialize();
    }

    std::wstring WriteList(const std::wstring& name, const std::wstring& title)
    {
        const std::wstring path = m_folder.File(name);
        CSoapCon connection;
        EXPECT_TRUE(connection.CreateProgramList(path, title).m_bOk);
        CExportData program;
        program.m_sName = title + L" program";
        EXPECT_TRUE(connection.AddProgram(program).m_bOk);
        EXPECT_TRUE(connection.WriteProgramList().m_bOk);
        connection.FreeProgramList();
        return path;
    }

    // The list view that was handed the list of the frame's entry for that view number.
    CRecordingList* ListOf(ImportViewPos view)
    {
        for (const SImportEntry& entry : m_frame->GetImportEntries()) {
            if (entry.view != view)
                continue;
            for (CRecordingList* list : m_lists)
                if (list->m_pList == entry.list)
                    return list;
        }
        return nullptr;
    }

    CImpIDispatch m_bridge;
    SViewContext m_context;
    std::vector<CRecordingList*> m_lists; // in the order made
    int m_failingList = -1; // the program list made in this place cannot make its window
    bool m_bFailingCleaner = false;
};

// The views as the program wires them: they call the frame back, so the page
// shown is the frame's active view and the search bar follows the page. The
// scan reads one program of the test's own uninstall root.
class FocusTest : public ViewPanesTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_entries.Add(kMachine32, L"Tool",
            { Sz(L"DisplayName", L"Tool"), Sz(L"DisplayVersion", L"1.0"),
                Sz(L"UninstallString", L"C:\\QbTestMissing\\uninstall.exe") }));
        ViewPanesTest::SetUp();
    }

    void PrepareDocument(CQlbBrowserDoc& doc) override { doc.SetUninstallKey(m_entries.Root()); }

    void PrepareFrame(CMainFrame& frame) override
    {
        ViewPanesTest::PrepareFrame(frame);
        m_operations = std::make_unique<CFrameOperationsAdapter>(frame);
        m_context.m_pFrame = m_operations.get();
    }

    void DestroyFrame() override
    {
        ViewPanesTest::DestroyFrame();
        m_context.m_pFrame = nullptr;
        m_operations.reset();
    }

    CUninstallFixture m_entries { L"focus" };
    std::unique_ptr<CFrameOperationsAdapter> m_operations;
};

// A key taken from the queue by the program's message loop, with Shift and
// Ctrl held as modifiers say; true when the windows on its way used it up.
bool PressKey(WORD key, BYTE modifiers)
{
    BYTE before[256] = {};
    GetKeyboardState(before);
    BYTE held[256];
    std::copy(before, before + 256, held);
    held[VK_SHIFT] = (modifiers & FSHIFT) ? 0x80 : 0;
    held[VK_CONTROL] = (modifiers & FCONTROL) ? 0x80 : 0;
    SetKeyboardState(held);
    MSG msg = {};
    msg.hwnd = GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    const bool usedUp = kit::MessageLoop::PreTranslate(msg);
    if (!usedUp) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    SetKeyboardState(before);
    return usedUp;
}

bool Holds(HWND outer, HWND window) { return window != nullptr && (window == outer || IsChild(outer, window)); }

BOOL CALLBACK FindVisibleSearch(HWND window, LPARAM lParam)
{
    if (GetDlgCtrlID(window) != ID_WEB_SEARCH || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = window;
    return FALSE;
}

// The shown tab's ribbon search box: the visible edit box with its id.
HWND VisibleRibbonSearch(HWND ribbon)
{
    HWND found = nullptr;
    EnumChildWindows(ribbon, FindVisibleSearch, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

// Every refresh of the lists (after the start-up scan, the rescan the uninstall
// watcher asks for, the versions' merge, a search's result) goes through the
// pane; a rescan with its merge stands for all of them.
TEST_F(FocusTest, ARefreshTakesTheFocusOnlyWhileTheUserIsOnItsShownList)
{
    auto* pane = dynamic_cast<CBrowserPane*>(m_frame->GetBrowserView());
    ASSERT_NE(nullptr, pane);
    const HWND frame = m_frame->Hwnd();
    const HWND start = pane->Container().GetStartView()->Hwnd();
    const HWND programs = m_lists[0]->Hwnd();
    const HWND searchBox = GetDlgItem(m_frame->GetSearchBar(), IDC_SEARCH_BOX);
    ASSERT_NE(nullptr, searchBox);
    HWND dialog = nullptr;

    const struct {
        const char* name;
        UINT page;
        std::function<void()> focus; // puts the focus where the user has it
        bool intoList; // else the focus stays where it was
    } rows[] = {
        { "the start page shown and focused", ID_VIEW_START_PAGE, [&] { SetFocus(start); }, false },
        { "the start page shown, the focus nowhere", ID_VIEW_START_PAGE, [&] { SetFocus(nullptr); }, false },
        { "the list shown, a dialog in front", ID_VIEW_PROGRAMS,
            [&] {
                dialog = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 60, frame,
                    nullptr, nullptr, nullptr);
                SetActiveWindow(dialog);
                SetFocus(dialog);
            },
            false },
        { "the list shown, the search box focused", ID_VIEW_PROGRAMS, [&] { SetFocus(searchBox); }, false },
        { "the list shown, key tips open", ID_VIEW_PROGRAMS, [&] { m_frame->GetRibbon().OnKeyMenu(0); }, false },
        { "the list shown and focused", ID_VIEW_PROGRAMS, [&] { SetFocus(programs); }, true },
        { "the list shown, the focus nowhere", ID_VIEW_PROGRAMS, [&] { SetFocus(nullptr); }, true },
        { "the list shown after the start page had the focus", ID_VIEW_PROGRAMS, [&] {}, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Command(ID_VIEW_START_PAGE);
        SetForegroundWindow(frame);
        SetFocus(start);
        Command(row.page);
        ASSERT_EQ(frame, GetActiveWindow());
        row.focus();
        Pump();
        const HWND active = GetActiveWindow();
        const HWND before = GetFocus();
        const bool tips = m_frame->GetRibbon().IsShowingKeyTips();

        ASSERT_EQ(0, SendMessageW(frame, WM_SOFTWARE_CHANGED, 0, 0));
        EXPECT_TRUE(PumpUntil([&] { return !m_doc->IsVersionSearchPending(); }));
        Pump();

        EXPECT_EQ(row.intoList ? programs : before, GetFocus());
        EXPECT_EQ(active, GetActiveWindow());
        EXPECT_EQ(tips, m_frame->GetRibbon().IsShowingKeyTips());
        if (dialog != nullptr) {
            DestroyWindow(dialog);
            dialog = nullptr;
        }
        if (tips)
            m_frame->GetRibbon().OnKeyMenu(0);
    }
}

TEST_F(ViewPanesTest, ImportedListsReachTheirOwnViewsAndThePageFollows)
{
    auto* pane = dynamic_cast<CBrowserPane*>(m_frame->GetBrowserView());
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(m_frame->OpenProgramListFile(WriteList(L"first.qpl", L"First")));
    ASSERT_TRUE(m_frame->OpenProgramListFile(WriteList(L"second.qpl", L"Second")));
    ASSERT_EQ(3u, m_lists.size());
    const std::list<SImportEntry>& entries = m_frame->GetImportEntries();
    ASSERT_EQ(2u, entries.size());

    // The first list went to the first import view, the second to a new one;
    // each got its command and its own document list.
    const SImportEntry first = entries.front();
    const SImportEntry second = entries.back();
    EXPECT_NE(0, first.view);
    EXPECT_NE(first.view, second.view);
    EXPECT_EQ(m_lists[1], ListOf(first.view));
    EXPECT_EQ(m_lists[2], ListOf(second.view));
    EXPECT_EQ(ID_IMPORT_VIEW_FIRST, m_lists[1]->m_nCommand);
    EXPECT_EQ(ID_IMPORT_VIEW_FIRST + 1, m_lists[2]->m_nCommand);
    EXPECT_GT(m_lists[2]->m_nRefreshes, 0);
    EXPECT_EQ(second.view, pane->GetNextImportPos(first.view));
    EXPECT_EQ(first.view, pane->GetPrevImportPos(second.view));
    EXPECT_EQ(0, pane->GetNextImportPos(second.view));

    // The shown import view is the one on screen.
    EXPECT_EQ(PAGE_IMPORT, m_frame->GetCurrentPage());
    EXPECT_EQ(second.view, pane->GetShownImportPos());
    EXPECT_TRUE(IsWindowVisible(m_lists[2]->Hwnd()));
    EXPECT_FALSE(IsWindowVisible(m_lists[1]->Hwnd()));
    Command(first.commandId);
    EXPECT_EQ(first.view, pane->GetShownImportPos());
    EXPECT_TRUE(IsWindowVisible(m_lists[1]->Hwnd()));
    EXPECT_FALSE(IsWindowVisible(m_lists[2]->Hwnd()));

    // Closing the second list removes its view; its number names nothing any more.
    Command(second.commandId);
    Command(ID_IMPORT_CLOSE);
    EXPECT_FALSE(IsWindow(m_lists[2]->Hwnd()));
    EXPECT_EQ(first.view, pane->GetShownImportPos());
    EXPECT_EQ(0, pane->GetNextImportPos(first.view));
    pane->ShowImportPage(second.view);
    EXPECT_TRUE(IsWindowVisible(m_lists[1]->Hwnd()));

    // Pages by the frame's commands.
    Command(ID_VIEW_PROGRAMS);
    EXPECT_EQ(PAGE_PROGRAMS, m_frame->GetCurrentPage());
    EXPECT_TRUE(IsWindowVisible(m_lists[0]->Hwnd()));
    EXPECT_FALSE(IsWindowVisible(m_lists[1]->Hwnd()));
}

TEST_F(ViewPanesTest, AFrameWhosePaneCannotBeMadeFailsButBlankPagesAreNoFailure)
{
    const SPaneFactory views = m_panes;
    const kit::ViewFactory failingPane = [] { return std::unique_ptr<kit::View>(new CFailingPane); };
    const struct {
        const char* pane;
        bool noBrowser;
        int failingList;
        bool failingCleaner;
        bool failingUpper;
        bool failingLower;
        const wchar_t* failure; // null: the frame is made
    } rows[] = {
        { "the pages' browsers", true, -1, false, false, false, nullptr },
        { "the cleaner list", false, -1, true, false, false, nullptr },
        { "the installed-programs list", false, 0, false, false, false, L"creating view failed (0 - 0)" },
        { "the first import list", false, 1, false, false, false, L"creating view failed (0 - 0)" },
        { "the upper pane", false, -1, false, true, false, L"creating view failed (0 - 0)" },
        { "the lower pane", false, -1, false, false, true, L"creating view failed (1 - 0)" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pane);
        DestroyFrame();
        m_lists.clear();
        m_host.m_createFailures.clear();
        m_failingList = row.failingList;
        m_bFailingCleaner = row.failingCleaner;
        kit::BrowserHost::SetControlFactoryForTests(row.noBrowser ? NoBrowser : nullptr);
        SPaneFactory panes = views;
        if (row.failingUpper)
            panes.upper = failingPane;
        if (row.failingLower)
            panes.lower = failingPane;
        m_doc.reset(new CQlbBrowserDoc);
        m_frame.reset(new CMainFrame(&m_host, panes));
        PrepareFrame(*m_frame);
        kit::FrameWnd::CreateContext context;
        context.document = m_doc.get();
        const bool created = m_frame->LoadFrame(IDR_MAINFRAME, context);
        kit::BrowserHost::SetControlFactoryForTests(nullptr);
        if (row.failure != nullptr) {
            EXPECT_FALSE(created);
            EXPECT_FALSE(m_frame->IsWindow());
            EXPECT_EQ(std::vector<std::wstring> { row.failure }, m_host.m_createFailures);
            continue;
        }
        ASSERT_TRUE(created);
        EXPECT_TRUE(m_host.m_createFailures.empty());
        ASSERT_NE(nullptr, m_frame->GetBrowserView());
        ASSERT_NE(nullptr, m_frame->GetTabbedView());
        if (!row.noBrowser)
            continue;
        // The start page above and the details page below stand, blank: no browser window in them.
        HWND upper = GetWindow(m_frame->GetSplitter().GetPane(0, 0)->Hwnd(), GW_CHILD);
        HWND start = GetDlgItem(upper, ID_FIRST_PANE + 1);
        ASSERT_NE(nullptr, start);
        EXPECT_EQ(nullptr, GetWindow(start, GW_CHILD));
        HWND lower = GetWindow(m_frame->GetSplitter().GetPane(1, 0)->Hwnd(), GW_CHILD);
        HWND details = GetDlgItem(GetDlgItem(lower, 199), ID_FIRST_PANE);
        ASSERT_NE(nullptr, details);
        EXPECT_EQ(nullptr, GetWindow(details, GW_CHILD));
        m_frame->OnStartPage();
        EXPECT_EQ(PAGE_START, m_frame->GetCurrentPage());
    }
}

// The keys as the program's message loop hands them on: the places of the
// shown page in reading order, the lower pane's tabs, the active view
// following the focus, and a user's key on F6 that runs its command instead.
TEST_F(FocusTest, KeysMoveTheFocusThroughThePlacesOfThePage)
{
    auto* upper = dynamic_cast<CBrowserPane*>(m_frame->GetBrowserView());
    auto* lower = dynamic_cast<CTabbedPane*>(m_frame->GetTabbedView());
    ASSERT_NE(nullptr, upper);
    ASSERT_NE(nullptr, lower);
    const HWND frame = m_frame->Hwnd();
    const HWND list = m_lists[0]->Hwnd();
    const HWND start = upper->Container().GetStartView()->Hwnd();
    const HWND filterBox = GetDlgItem(m_frame->GetSearchBar(), IDC_SEARCH_BOX);
    kit::TabRow& tabs = lower->Container().TabControl();
    const HWND tabRow = tabs.Hwnd();
    const HWND details = tabs.Page(0);
    const HWND news = tabs.Page(1);
    ASSERT_NE(nullptr, details);
    ASSERT_NE(nullptr, news);

    Command(ID_VIEW_PROGRAMS);
    const HWND ribbonSearch = VisibleRibbonSearch(m_frame->GetRibbon().Hwnd());
    ASSERT_NE(nullptr, ribbonSearch);
    SetWindowTextW(filterBox, L"tool");
    SetForegroundWindow(frame);
    SetFocus(list);
    const struct {
        const char* keys;
        WORD key;
        BYTE modifiers;
        HWND focus; // the window that then holds the focus, or one of its children
        int selectedTab;
        HWND activeView; // null: not looked at
    } steps[] = {
        { "Tab from the list", VK_TAB, 0, tabRow, 0, details },
        { "Ctrl+Tab", VK_TAB, FCONTROL, tabRow, 1, news },
        { "Tab into the news page", VK_TAB, 0, news, 1, news },
        { "Ctrl+Tab in the page: the focus follows", VK_TAB, FCONTROL, details, 0, details },
        { "Ctrl+Shift+Tab", VK_TAB, FCONTROL | FSHIFT, news, 1, news },
        { "Tab round to the ribbon", VK_TAB, 0, ribbonSearch, 1, nullptr },
        { "Tab to the filter box", VK_TAB, 0, filterBox, 1, nullptr },
        { "Tab into the list", VK_TAB, 0, list, 1, list },
        { "Shift+Tab", VK_TAB, FSHIFT, filterBox, 1, nullptr },
        { "Shift+Tab", VK_TAB, FSHIFT, ribbonSearch, 1, nullptr },
        { "Shift+Tab round to the bottom", VK_TAB, FSHIFT, news, 1, nullptr },
        { "F6 from the lower pane", VK_F6, 0, ribbonSearch, 1, nullptr },
        { "F6 from the ribbon", VK_F6, 0, list, 1, list },
        { "F6 from the list", VK_F6, 0, tabRow, 1, news },
        { "Shift+F6", VK_F6, FSHIFT, list, 1, nullptr },
        { "Ctrl+Tab from the list: the focus stays", VK_TAB, FCONTROL, list, 0, list },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        EXPECT_TRUE(PressKey(step.key, step.modifiers));
        Pump();
        EXPECT_TRUE(Holds(step.focus, GetFocus())) << GetDlgCtrlID(GetFocus());
        EXPECT_EQ(step.selectedTab, tabs.GetSelected());
        EXPECT_TRUE(IsWindowVisible(step.selectedTab == 0 ? details : news));
        if (step.activeView != nullptr) {
            ASSERT_NE(nullptr, m_frame->GetActiveView());
            EXPECT_EQ(step.activeView, m_frame->GetActiveView()->Hwnd());
        }
    }
    // The filter box entered by the keyboard had its text selected.
    SetFocus(list);
    PressKey(VK_TAB, FSHIFT);
    DWORD from = 1;
    DWORD to = 0;
    SendMessageW(filterBox, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(0u, from);
    EXPECT_EQ(4u, to);

    // The start page: no filter box, no lower row; Ctrl+Tab does nothing there.
    Command(ID_VIEW_START_PAGE);
    SetFocus(start);
    EXPECT_TRUE(PressKey(VK_TAB, 0));
    EXPECT_TRUE(Holds(VisibleRibbonSearch(m_frame->GetRibbon().Hwnd()), GetFocus()));
    EXPECT_TRUE(PressKey(VK_TAB, 0));
    EXPECT_TRUE(Holds(start, GetFocus()));
    EXPECT_FALSE(PressKey(VK_TAB, FCONTROL));
    EXPECT_EQ(0, tabs.GetSelected());

    // F6 given to a command by the user runs it; Shift+F6 still moves.
    kit::KeyMap keys = m_frame->GetUserKeys();
    ASSERT_EQ(kit::KeyMap::AssignResult::Assigned, keys.Assign(ID_VIEW_START_PAGE, kit::ShortcutKey { 0, VK_F6 }));
    m_frame->ApplyCustomization(m_frame->GetQuickAccess(), keys);
    Command(ID_VIEW_PROGRAMS);
    SetFocus(list);
    EXPECT_TRUE(PressKey(VK_F6, 0));
    Pump();
    EXPECT_EQ(PAGE_START, m_frame->GetCurrentPage());
    Command(ID_VIEW_PROGRAMS);
    SetFocus(list);
    EXPECT_TRUE(PressKey(VK_F6, FSHIFT));
    EXPECT_TRUE(Holds(ribbonSearch, GetFocus()));
}
