// The two panes of the main window under Xvfb: the upper pane with stand-in
// list views (recording what they are asked) and the real start page, the
// lower pane with its real tab row and pages.
#include "views/container/QlbBrowserView.h"
#include "views/container/QlbTabbedView.h"
#include "views/container/SelectedActions.h"
#include "views/html/ImpIDispatch.h"
#include "views/html/QlbDetailsView.h"
#include "views/html/QlbStartView.h"

#include "PageFixtures.h"
#include "RecordingFrame.h"
#include "inventory/model/ZombieList.h"
#include "kit/app/Dpi.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

// A program list that answers from its own fields and records what it is told.
class CStubListView : public kit::View, public IProgramListView {
public:
    // log is shared by all stubs and must outlive them; each entry is prefixed with m_sName, so
    // one log shows which list was asked.
    explicit CStubListView(std::vector<std::wstring>* log)
        : m_log(log)
    {
    }

    bool CreateListView(HWND parent, const RECT& rect, UINT id, kit::Document* document) override
    {
        return CreateView(parent, rect, id, document);
    }
    kit::View& GetView() override { return *this; }
    const CSoftwareItem* GetSelectedItem() override { return m_pSelected; }
    // Answers are built from m_sName, for example "installed uninstall", so a test can see which
    // list the browser asked.
    std::wstring GetSelectedUninstallString() override { return m_sName + L" uninstall"; }
    std::wstring GetSelectedModifyPath() override { return m_sName + L" modify"; }
    std::wstring GetSelectedRepairCommand() override { return m_sName + L" repair"; }
    std::wstring GetSelectedInfoUrl() override { return m_sName + L" info"; }
    std::wstring GetSelectedDownloadUrl() override { return m_sName + L" download"; }
    std::wstring GetSelectedDirectDownloadUrl() override { return m_sName + L" direct"; }
    std::wstring GetSelectedPurchaseUrl() override { return m_sName + L" purchase"; }
    // Always TRUE, so the browser reports TRUE exactly when it forwards the question to a list.
    BOOL IsSelectedIncluded() override { return TRUE; }
    BOOL IsColumnVisible(UINT) override { return TRUE; }
    void ToggleColumn(UINT id) override { Record(L"ToggleColumn " + std::to_wstring(id)); }
    void SetLargeFont(bool large) override { Record(large ? L"SetLargeFont 1" : L"SetLargeFont 0"); }
    void RememberNeighbourRow() override { Record(L"RememberNeighbourRow"); }
    void SelectProgramByKey(const std::wstring& key) override { Record(L"SelectProgramByKey " + key); }
    void SelectProgramById(int id) override { Record(L"SelectProgramById " + std::to_wstring(id)); }
    void SetIncludeCheck(const std::wstring& key, bool checked) override
    {
        Record(L"SetIncludeCheck " + key + (checked ? L" 1" : L" 0"));
    }
    void RefreshList(bool reselect) override { Record(reselect ? L"RefreshList 1" : L"RefreshList 0"); }
    void SetImportList(UINT command, CSoftwareList*, IProgramListView* position) override
    {
        // Records "self" when the position given is this stub itself.
        Record(L"SetImportList " + std::to_wstring(command) + (position == this ? L" self" : L" other"));
    }
    BOOL SaveListSettings() override { return TRUE; }

    std::wstring m_sName;
    // Set by a test to give the stub a selection; null means nothing is selected.
    const CSoftwareItem* m_pSelected = nullptr;

private:
    void Record(const std::wstring& call) { m_log->push_back(m_sName + L": " + call); }
    std::vector<std::wstring>* m_log;
};

// Counts FillList and RemoveCheckedZombies calls. HasSelection is always TRUE and
// GetCheckedZombies always returns a list, so a result shows whether the browser forwarded to it.
class CStubCleanerView : public kit::View, public ICleanerView {
public:
    bool CreateListView(HWND parent, const RECT& rect, UINT id, kit::Document* document) override
    {
        return CreateView(parent, rect, id, document);
    }
    kit::View& GetView() override { return *this; }
    void FillList() override { ++m_fills; }
    std::unique_ptr<CZombieList> GetCheckedZombies() override { return std::make_unique<CZombieList>(); }
    BOOL HasSelection(bool) override { return TRUE; }
    void RemoveCheckedZombies() override { ++m_removals; }
    int m_fills = 0;
    int m_removals = 0;
};

class ContainerViewsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The texts must load, since tests compare captions such as "Details" and "News".
        ASSERT_TRUE(m_texts.Loaded());
        // The parent is visible, because IsWindowVisible is false for any child of a hidden parent
        // and the tests check each page's own visibility.
        m_parent = CreateWindowExW(0, L"STATIC", L"panes", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
            800, 600, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_parent);
        m_context.m_pFrame = &m_frame;
        m_context.m_pBridge = &m_bridge;
        m_context.m_sStylesFolder = TestStylesFolder();
        // The frame's document gets its installed list filled before any view is made.
        FillInstalledList(m_frame.m_document.m_installed);
    }
    void TearDown() override
    {
        // Views go first, so their windows are gone before the parent window is destroyed.
        m_upper.reset();
        m_lower.reset();
        DestroyWindow(m_parent);
    }

    void CreateUpper()
    {
        SListPageFactory factory;
        // The browser asks the factory for each program list. The first stub is named "installed"
        // and later ones "import1", "import2" by count: with one list made already, the next is
        // "import1".
        factory.m_makeProgramList = [this] {
            auto view = std::make_unique<CStubListView>(&m_calls);
            view->m_sName = m_lists.empty() ? L"installed" : L"import" + std::to_wstring(m_lists.size());
            m_lists.push_back(view.get());
            return view;
        };
        factory.m_makeCleaner = [] { return std::make_unique<CStubCleanerView>(); };
        m_upper = std::make_unique<CQlbBrowserView>(m_context, factory);
        ASSERT_TRUE(m_upper->Create(m_parent, RECT { 0, 0, 780, 300 }, ID_FIRST_PANE, nullptr));
        // Creation makes the installed list and one import view, hence two stubs.
        ASSERT_EQ(2u, m_lists.size());
    }

    CScopedOle m_ole;
    CScopedEnglishTexts m_texts;
    CRecordingFrame m_frame;
    CImpIDispatch m_bridge;
    SViewContext m_context;
    HWND m_parent = nullptr;
    std::vector<std::wstring> m_calls;
    std::vector<CStubListView*> m_lists; // installed, then the import views
    std::unique_ptr<CQlbBrowserView> m_upper;
    std::unique_ptr<CQlbTabbedView> m_lower;
};

TEST(SelectedActionsTest, BitsFollowCommandsFlagsAndLinks)
{
    // Adds the given numbers of info, download and buy links to an item.
    auto withLinks = [](CSoftwareItem& item, int infos, int downloads, int buys) {
        for (int i = 0; i < infos; ++i) {
            SInfoInfos info;
            info.m_sUrl = L"http://info/";
            item.AddInfoInfo(info);
        }
        for (int i = 0; i < downloads; ++i) {
            SDownloadInfos download;
            // Distinct urls; the "every link" row adds two downloads and expects
            // ACTION_DIRECT_DOWNLOAD as well, while the single download row expects only
            // ACTION_DOWNLOAD.
            download.m_sUrl = L"http://download/" + std::to_wstring(i);
            item.AddDownloadInfo(download);
        }
        for (int i = 0; i < buys; ++i) {
            SBuyInfos buy;
            buy.m_sUrl = L"http://buy/";
            item.AddBuyInfo(buy);
        }
    };
    struct Row {
        const char* name;
        std::function<void(CSoftwareItem&)> fill;
        int actions;
    } rows[] = {
        { "nothing", [](CSoftwareItem&) {}, 0 },
        { "commands",
            [](CSoftwareItem& i) {
                i.SetUninstallString(L"u");
                i.SetModifyPath(L"m");
                i.SetRepairCommand(L"r");
            },
            ACTION_UNINSTALL | ACTION_MODIFY | ACTION_REPAIR },
        { "commands refused by their flags",
            [](CSoftwareItem& i) {
                i.SetUninstallString(L"u");
                i.SetModifyPath(L"m");
                i.SetRepairCommand(L"r");
                // The no-remove, no-modify and no-repair flags take away the commands' bits even
                // though the strings are set.
                i.m_nNoRemove = i.m_nNoModify = i.m_nNoRepair = 1;
            },
            0 },
        { "one download, news",
            [&](CSoftwareItem& i) {
                withLinks(i, 0, 1, 0);
                i.AddNewsId(7);
            },
            ACTION_DOWNLOAD | ACTION_NEWS },
        { "every link", [&](CSoftwareItem& i) { withLinks(i, 1, 2, 1); },
            ACTION_INFO | ACTION_DOWNLOAD | ACTION_DIRECT_DOWNLOAD | ACTION_PURCHASE },
    };
    // A null item has no actions.
    EXPECT_EQ(0, GetSelectedActionsOf(nullptr));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSoftwareItem item;
        row.fill(item);
        EXPECT_EQ(row.actions, GetSelectedActionsOf(&item));
    }
}

TEST_F(ContainerViewsTest, QuestionsGoToTheListOnTheShownPageOnly)
{
    CreateUpper();
    CSoftwareItem installed, imported;
    installed.SetUninstallString(L"u");
    imported.SetRepairCommand(L"r");
    // Each list has its own selection with a different command, so the action bits show which list
    // answered: uninstall for the installed list, repair for the import view.
    m_lists[0]->m_pSelected = &installed;
    m_lists[1]->m_pSelected = &imported;
    struct Row {
        const char* name;
        std::function<bool()> show;
        const wchar_t* list; // whose answers come back; null: none
        int actions;
    } rows[] = {
        { "no page yet", [] { return true; }, nullptr, 0 },
        { "start page", [&] { return m_upper->ShowStartPage(); }, nullptr, 0 },
        { "installed programs", [&] { return m_upper->ShowProgramsPage(); }, L"installed", ACTION_UNINSTALL },
        { "cleaner", [&] { return m_upper->ShowCleanerPage(); }, nullptr, 0 },
        { "import view", [&] { return m_upper->ShowImportPage(m_lists[1]); }, L"import1", ACTION_REPAIR },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.show());
        // With no list shown, every getter returns an empty string; otherwise an answer looks like
        // "installed uninstall".
        const std::wstring prefix = row.list != nullptr ? std::wstring(row.list) + L" " : std::wstring();
        auto expected = [&](const wchar_t* what) { return row.list != nullptr ? prefix + what : std::wstring(); };
        EXPECT_EQ(expected(L"uninstall"), m_upper->GetSelectedUninstallString());
        EXPECT_EQ(expected(L"modify"), m_upper->GetSelectedModifyPath());
        EXPECT_EQ(expected(L"repair"), m_upper->GetSelectedRepairCommand());
        EXPECT_EQ(expected(L"info"), m_upper->GetSelectedInfoUrl());
        EXPECT_EQ(expected(L"download"), m_upper->GetSelectedDownloadUrl());
        EXPECT_EQ(expected(L"direct"), m_upper->GetSelectedDirectDownloadUrl());
        EXPECT_EQ(expected(L"purchase"), m_upper->GetSelectedPurchaseUrl());
        EXPECT_EQ(row.actions, m_upper->GetSelectedActions());
        EXPECT_EQ(row.list != nullptr ? TRUE : FALSE, m_upper->IsSelectedIncluded());
        // Cleared so that only the two select calls below are compared.
        m_calls.clear();
        m_upper->SelectProgramByKey(L"k");
        m_upper->SelectProgramById(5);
        const bool programsPage = m_upper->GetCurrentPage() == CQlbBrowserView::kProgramsPage;
        const std::vector<std::wstring> forwarded
            = { L"installed: SelectProgramByKey k", L"installed: SelectProgramById 5" };
        // Selection by key or id is forwarded only on the programs page, and only to the installed
        // list, never to an import view.
        EXPECT_EQ(programsPage ? forwarded : std::vector<std::wstring>(), m_calls);
        const bool cleanerPage = m_upper->GetCurrentPage() == CQlbBrowserView::kCleanerPage;
        // Cleaner questions reach the cleaner stub only while its page is shown.
        EXPECT_EQ(cleanerPage, m_upper->GetCheckedZombies() != nullptr);
        EXPECT_EQ(cleanerPage ? TRUE : FALSE, m_upper->HasCleanerSelection(true));
    }
}

TEST_F(ContainerViewsTest, PageSwitchesSetTheActiveViewAndTheSearchBar)
{
    CreateUpper();
    struct Row {
        const char* name;
        std::function<bool()> show;
        bool shown;
        std::wstring searchBar;
        std::function<kit::View*()> active;
    } rows[] = {
        { "start", [&] { return m_upper->ShowStartPage(); }, true, L"ShowSearchBar 0",
            [&] { return m_upper->GetStartView(); } },
        { "programs", [&] { return m_upper->ShowProgramsPage(); }, true, L"ShowSearchBar 1",
            [&] { return &m_lists[0]->GetView(); } },
        { "refused import page", [&] { return m_upper->ShowImportPage(nullptr); }, false, L"ShowSearchBar 1",
            [&] { return &m_lists[0]->GetView(); } },
        { "import page", [&] { return m_upper->ShowImportPage(m_lists[1]); }, true, L"ShowSearchBar 0",
            [&] { return &m_lists[1]->GetView(); } },
        { "cleaner", [&] { return m_upper->ShowCleanerPage(); }, true, L"ShowSearchBar 0",
            [&] { return &m_upper->GetCleanerView()->GetView(); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Earlier records are taken and dropped, so the next Take holds only what this switch did.
        m_frame.Take();
        // The refused import page returns false and leaves the programs list active, yet the frame
        // still records the search bar as shown.
        EXPECT_EQ(row.shown, row.show());
        EXPECT_EQ(std::vector<std::wstring> { row.searchBar }, m_frame.Take());
        EXPECT_EQ(row.active(), m_frame.m_activeView);
        EXPECT_TRUE(IsWindowVisible(row.active()->Hwnd()));
        // Only the shown page's window is visible.
        for (kit::View* view : { static_cast<kit::View*>(m_upper->GetStartView()), &m_lists[0]->GetView(),
                 &m_lists[1]->GetView(), &m_upper->GetCleanerView()->GetView() })
            EXPECT_EQ(view == row.active(), IsWindowVisible(view->Hwnd()) != FALSE);
    }
    // The start page was switched on and built.
    EXPECT_TRUE(m_upper->GetStartView()->IsRefreshEnabled());
    // The content holds the heading with its ampersand escaped for HTML.
    EXPECT_NE(std::wstring::npos, m_upper->GetStartView()->GetContent().find(L"Newer &amp; important"));
}

TEST_F(ContainerViewsTest, ImportViewsAndIncludeChecksAcrossLists)
{
    CreateUpper();
    CSoftwareList list;
    // second gets ID_IMPORT_VIEW_FIRST as its command, while none has id 0.
    SImportAccess second { ID_IMPORT_VIEW_FIRST, &list, nullptr };
    SImportAccess none { 0, &list, nullptr };
    m_calls.clear();
    // Id 0 is refused before any view is made, so no call is recorded.
    EXPECT_FALSE(m_upper->AddImportView(none));
    ASSERT_TRUE(m_upper->AddImportView(second));
    ASSERT_EQ(3u, m_lists.size());
    // AddImportView writes the new view back into the access structure.
    EXPECT_EQ(m_lists[2], second.m_pView);
    EXPECT_EQ(std::vector<std::wstring> { L"import2: SetImportList 32936 self" }, m_calls);
    // Its child id is the cleaner's too; the pages are found by their views all the same.
    EXPECT_EQ(GetDlgCtrlID(m_upper->GetCleanerView()->GetView().Hwnd()), GetDlgCtrlID(m_lists[2]->Hwnd()));
    // Import positions run in the order the views were added, with null past either end.
    EXPECT_EQ(m_lists[1], m_upper->GetFirstImportPos());
    EXPECT_EQ(m_lists[2], m_upper->GetNextImportPos(m_lists[1]));
    EXPECT_EQ(nullptr, m_upper->GetNextImportPos(m_lists[2]));
    EXPECT_EQ(m_lists[1], m_upper->GetPrevImportPos(m_lists[2]));
    EXPECT_EQ(nullptr, m_upper->GetPrevImportPos(m_lists[1]));

    struct Row {
        const char* name;
        std::function<bool()> show;
        // SyncIncludeCheck tells every list except the one on the shown page, import views first
        // in order and the installed list last; each row checks that exact order.
        std::vector<std::wstring> calls;
    } rows[] = {
        { "clicked in the installed programs", [&] { return m_upper->ShowProgramsPage(); },
            { L"import1: SetIncludeCheck k 1", L"import2: SetIncludeCheck k 1" } },
        { "clicked in the second import view", [&] { return m_upper->ShowImportPage(m_lists[2]); },
            { L"import1: SetIncludeCheck k 1", L"installed: SetIncludeCheck k 1" } },
        { "clicked in the first import view", [&] { return m_upper->ShowImportPage(m_lists[1]); },
            { L"import2: SetIncludeCheck k 1", L"installed: SetIncludeCheck k 1" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.show());
        m_calls.clear();
        m_upper->SyncIncludeCheck(L"k", true);
        EXPECT_EQ(row.calls, m_calls);
    }

    // Removing the shown import view falls back to the first one.
    ASSERT_TRUE(m_upper->ShowImportPage(m_lists[2]));
    m_upper->RemoveImportView(m_lists[2]);
    EXPECT_EQ(m_lists[1], m_upper->GetShownImportPos());
    EXPECT_EQ(nullptr, m_upper->GetNextImportPos(m_lists[1]));
    // Pages still switch after the removal.
    EXPECT_TRUE(m_upper->ShowStartPage());
}

TEST_F(ContainerViewsTest, TabsDetailsAndNewsStayOthersClose)
{
    m_lower = std::make_unique<CQlbTabbedView>(m_context);
    ASSERT_TRUE(m_lower->Create(m_parent, RECT { 0, 300, 780, 560 }, ID_FIRST_PANE + 1, nullptr));
    CQlbTabControl& tabs = m_lower->TabControl();
    // A new tabbed pane has exactly two tabs, with the Details view active and registered as
    // current.
    ASSERT_EQ(2, tabs.Count());
    EXPECT_NE(nullptr, dynamic_cast<CQlbDetailsView*>(m_lower->GetActiveView()));
    EXPECT_EQ(CQlbDetailsView::Current(), m_lower->GetActiveView());

    auto caption = [&](int index) {
        wchar_t text[64] = {};
        TCITEMW item {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        TabCtrl_GetItem(tabs.Hwnd(), index, &item);
        return std::wstring(text);
    };
    EXPECT_EQ(L"Details", caption(0));
    EXPECT_EQ(L"News", caption(1));

    // Factory for AddTab: a bare view, or null when its window cannot be made.
    auto plainView = [](HWND parent, const RECT& rect, UINT id) -> std::unique_ptr<kit::View> {
        auto view = std::make_unique<kit::View>();
        if (!view->CreateView(parent, rect, id, nullptr))
            return nullptr;
        return view;
    };
    // The ampersand in the caption is stored doubled in the tab's text, while the key keeps its
    // single ampersand.
    kit::View* form = m_lower->AddTab(plainView, L"Tom & Jerry", 0, STabInfo::kByKey, 0, L"key&1");
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(L"Tom && Jerry", caption(2));
    // A second tab with the same key, or with the same id for kById, is refused with null.
    EXPECT_EQ(nullptr, m_lower->AddTab(plainView, L"again", 0, STabInfo::kByKey, 0, L"key&1"));
    EXPECT_NE(nullptr, m_lower->AddTab(plainView, L"by id", 0, STabInfo::kById, 7, L""));
    EXPECT_EQ(nullptr, m_lower->AddTab(plainView, L"by id again", 0, STabInfo::kById, 7, L""));
    EXPECT_TRUE(m_lower->HasTab(L"key&1"));
    // HasTab matches the whole key, so "key" does not find "key&1".
    EXPECT_FALSE(m_lower->HasTab(L"key"));
    ASSERT_EQ(4, tabs.Count());

    // The close button of the Details and News tabs does nothing.
    for (int index : { 0, 1 }) {
        SCOPED_TRACE(index);
        tabs.Select(index);
        EXPECT_FALSE(IsWindowVisible(tabs.CloseButton()));
        // Calling the close handler directly, past the hidden button, still removes nothing.
        tabs.onCloseTab(index);
        EXPECT_EQ(4, tabs.Count());
    }
    // A selection from the tab row makes the tab's view the frame's active view.
    tabs.Select(2);
    // The test sends the TCN_SELCHANGE notification itself, as the pane would receive it from the
    // tab row.
    NMHDR change = { tabs.Hwnd(), CQlbTabbedView::kTabControlId, TCN_SELCHANGE };
    SendMessageW(m_lower->Hwnd(), WM_NOTIFY, CQlbTabbedView::kTabControlId, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(form, m_frame.m_activeView);
    EXPECT_EQ(form, m_lower->GetActiveView());
    ASSERT_TRUE(IsWindowVisible(tabs.CloseButton()));
    // Clicking the now visible close button removes the selected tab, and the tab after it moves
    // up to index 2.
    SendMessageW(tabs.CloseButton(), BM_CLICK, 0, 0);
    EXPECT_EQ(3, tabs.Count());
    EXPECT_FALSE(m_lower->HasTab(L"key&1"));
    EXPECT_EQ(L"by id", caption(2));
    // After the close, the frame's active view follows the pane's new active view.
    EXPECT_EQ(m_lower->GetActiveView(), m_frame.m_activeView);

    // An unknown key removes nothing.
    m_lower->RemoveTab(L"nothing");
    EXPECT_EQ(3, tabs.Count());
    m_lower.reset();
    // Destroying the pane clears the Details view's current pointer.
    EXPECT_EQ(nullptr, CQlbDetailsView::Current());
}

TEST_F(ContainerViewsTest, LargeFontMakesTheTabRowTallerAndThePagesFollow)
{
    m_lower = std::make_unique<CQlbTabbedView>(m_context);
    ASSERT_TRUE(m_lower->Create(m_parent, RECT { 0, 300, 780, 560 }, ID_FIRST_PANE + 1, nullptr));
    CQlbTabControl& tabs = m_lower->TabControl();
    const HWND page = m_lower->GetActiveView()->Hwnd();
    struct SLook {
        LONG fontHeight;
        int tabHeight;
        int pageTop; // in the tab row
    };
    auto look = [&] {
        SLook seen {};
        LOGFONTW font {};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(tabs.Hwnd(), WM_GETFONT, 0, 0)), sizeof(font), &font);
        seen.fontHeight = font.lfHeight;
        RECT tab {};
        TabCtrl_GetItemRect(tabs.Hwnd(), 0, &tab);
        seen.tabHeight = tab.bottom - tab.top;
        RECT pageRect {};
        GetWindowRect(page, &pageRect);
        // The page's screen rectangle is mapped into the tab row's client coordinates, so its top
        // can be compared across the two fonts.
        MapWindowPoints(nullptr, tabs.Hwnd(), reinterpret_cast<POINT*>(&pageRect), 2);
        seen.pageTop = pageRect.top;
        return seen;
    };
    m_lower->SetLargeFont(false);
    const SLook small = look();
    // Fonts are 8 and 12 points at the screen's dpi: at 96 dpi, lfHeight is -11, because MulDiv
    // rounds 10.67, and -16.
    EXPECT_EQ(-MulDiv(8, kit::Dpi::ScreenDpi(), 72), small.fontHeight);
    m_lower->SetLargeFont(true);
    const SLook large = look();
    EXPECT_EQ(-MulDiv(12, kit::Dpi::ScreenDpi(), 72), large.fontHeight);
    EXPECT_GT(large.tabHeight, small.tabHeight);
    EXPECT_GT(large.pageTop, small.pageTop); // the page starts below the taller row
    m_lower->SetLargeFont(false);
    // Going back to the small font shrinks the row to its first height.
    EXPECT_EQ(small.tabHeight, look().tabHeight);
}

} // namespace
