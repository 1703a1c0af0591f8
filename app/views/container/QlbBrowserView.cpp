// The upper pane: creation, page switching, and the operations forwarded to
// the list on the shown page.
#include "views/container/QlbBrowserView.h"

#include "inventory/model/ZombieList.h"
#include "kit/frame/KitIds.h"
#include "res/resource.h"
#include "views/FrameOperations.h"
#include "views/container/SelectedActions.h"
#include "views/html/QlbDetailsView.h"
#include "views/html/QlbNewsHeadView.h"
#include "views/html/QlbStartView.h"

namespace {

// Child numbers of the pages; an import view's is its command's offset.
const UINT kStartChild = 1;
// These child numbers are added to ID_FIRST_PANE. kFirstImportChild is used only for the import
// view made in Create.
const UINT kProgramsChild = 2;
const UINT kCleanerChild = 3;
const UINT kFirstImportChild = 4;
const UINT kImportCommandOffset = 32933;

} // namespace

// The factory makes the list pages, so the container never names the concrete list views.
CQlbBrowserView::CQlbBrowserView(const SViewContext& context, SListPageFactory factory)
    : m_context(context)
    , m_factory(std::move(factory))
{
}

CQlbBrowserView::~CQlbBrowserView() = default;

// Creates the start page, the programs list, the optional cleaner and one import view, sending
// each the initial update right after creation. The start page, the programs list and the first
// import view are required. If any of them fails, everything made so far is released, this window
// is destroyed and false is returned.
bool CQlbBrowserView::Create(HWND parent, const RECT& rect, UINT id, kit::Document* document)
{
    if (!CreateView(parent, rect, id, document, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0))
        return false;
    m_pDocument = document;
    const RECT client = ClientRect();
    // Releases in the reverse order of creation, before the container window itself goes.
    auto fail = [this] {
        m_importViews.clear();
        m_pCleanerView.reset();
        m_pProgramsView.reset();
        m_pStartView.reset();
        Destroy();
        return false;
    };

    m_pStartView = std::make_unique<CQlbStartView>(m_context);
    if (!m_pStartView->CreatePage(Hwnd(), client, ID_FIRST_PANE + kStartChild, document))
        return fail();
    m_pStartView->Send(kit::kWmInitialUpdate);

    if (m_factory.m_makeProgramList)
        m_pProgramsView = m_factory.m_makeProgramList();
    if (!m_pProgramsView || !m_pProgramsView->CreateListView(Hwnd(), client, ID_FIRST_PANE + kProgramsChild, document))
        return fail();
    m_pProgramsView->GetView().Send(kit::kWmInitialUpdate);

    if (m_factory.m_makeCleaner)
        m_pCleanerView = m_factory.m_makeCleaner();
    // A missing or failed cleaner is dropped and creation goes on without it.
    if (m_pCleanerView && m_pCleanerView->CreateListView(Hwnd(), client, ID_FIRST_PANE + kCleanerChild, document))
        m_pCleanerView->GetView().Send(kit::kWmInitialUpdate);
    else
        m_pCleanerView.reset();

    // One import view exists after every successful Create. It becomes the shown import, and
    // SetFirstImportList later gives it a list.
    std::unique_ptr<IProgramListView> first;
    if (m_factory.m_makeProgramList)
        first = m_factory.m_makeProgramList();
    if (!first || !first->CreateListView(Hwnd(), client, ID_FIRST_PANE + kFirstImportChild, document))
        return fail();
    first->GetView().Send(kit::kWmInitialUpdate);
    m_pShownImport = first.get();
    m_importViews.push_back(std::move(first));
    // No page is shown until the frame's first switch: exactly one page is
    // visible from then on.
    for (int page = kStartPage; page <= kImportPage; ++page)
        if (kit::View* view = ViewOfPage(page))
            view->Show(SW_HIDE);
    return true;
}

// Only the programs page and an import page hold a program list. On the start or cleaner page,
// every list query below answers empty, null or FALSE, and every list command does nothing.
IProgramListView* CQlbBrowserView::GetActiveListView() const
{
    if (m_nPage == kProgramsPage)
        return m_pProgramsView.get();
    if (m_nPage == kImportPage)
        return m_pShownImport;
    return nullptr;
}

const CSoftwareItem* CQlbBrowserView::GetSelectedItem() const
{
    IProgramListView* list = GetActiveListView();
    return list != nullptr ? list->GetSelectedItem() : nullptr;
}

std::wstring CQlbBrowserView::GetSelectedUninstallString() const
{
    IProgramListView* list = GetActiveListView();
    return list != nullptr ? list->GetSelectedUninstallString() : std::wstring();
}

std::wstring CQlbBrowserView::GetSelectedModifyPath() const
{
    IProgramListView* list = GetActiveListView();
    return list != nullptr ? list->GetSelectedModifyPath() : std::wstring();
}

std::wstring CQlbBrowserView::GetSelectedRepairCommand() const
{
    IProgramListView* list = GetActiveListView();
    return list != nullptr ? list->GetSelectedRepairCommand() : std::wstring();
}

std::wstring CQlbBrowserView::GetSelectedInfoUrl() const
{
    IProgramListView* list = GetActiveListView();
    return list != nullptr ? list->GetSelectedInfoUrl() : std::wstring();
}

std::wstring CQlbBrowserView::GetSelectedDownloadUrl() const
{
    IProgramListView* list = GetActiveListView();
    return list != nullptr ? list->GetSelectedDownloadUrl() : std::wstring();
}

std::wstring CQlbBrowserView::GetSelectedDirectDownloadUrl() const
{
    IProgramListView* list = GetActiveListView();
    return list != nullptr ? list->GetSelectedDirectDownloadUrl() : std::wstring();
}

std::wstring CQlbBrowserView::GetSelectedPurchaseUrl() const
{
    IProgramListView* list = GetActiveListView();
    return list != nullptr ? list->GetSelectedPurchaseUrl() : std::wstring();
}

// The item is null on a page without a list.
int CQlbBrowserView::GetSelectedActions() const { return GetSelectedActionsOf(GetSelectedItem()); }

BOOL CQlbBrowserView::IsSelectedIncluded() const
{
    IProgramListView* list = GetActiveListView();
    return list != nullptr ? list->IsSelectedIncluded() : FALSE;
}

BOOL CQlbBrowserView::IsColumnVisible(UINT commandId) const
{
    IProgramListView* list = GetActiveListView();
    return list != nullptr ? list->IsColumnVisible(commandId) : FALSE;
}

void CQlbBrowserView::ToggleColumn(UINT commandId)
{
    if (IProgramListView* list = GetActiveListView())
        list->ToggleColumn(commandId);
}

void CQlbBrowserView::SetLargeFont(bool large)
{
    if (IProgramListView* list = GetActiveListView())
        list->SetLargeFont(large);
}

void CQlbBrowserView::RememberNeighbourRow()
{
    if (IProgramListView* list = GetActiveListView())
        list->RememberNeighbourRow();
}

void CQlbBrowserView::SelectProgramByKey(const std::wstring& key)
{
    // Selection by key or id reaches the installed list only while it is the page shown.
    if (m_nPage == kProgramsPage && m_pProgramsView)
        m_pProgramsView->SelectProgramByKey(key);
}

void CQlbBrowserView::SelectProgramById(int productId)
{
    if (m_nPage == kProgramsPage && m_pProgramsView)
        m_pProgramsView->SelectProgramById(productId);
}

void CQlbBrowserView::SyncIncludeCheck(const std::wstring& key, bool checked)
{
    // The list that was clicked is left alone: it shows the change already.
    for (const auto& view : m_importViews) {
        // Example: on an import page, a click in the shown import updates the other imports and
        // the programs list. On any other page, every import is updated and the programs list is
        // left as it is.
        if (m_nPage == kImportPage && view.get() == m_pShownImport)
            continue;
        view->SetIncludeCheck(key, checked);
    }
    if (m_nPage == kImportPage && m_pProgramsView)
        m_pProgramsView->SetIncludeCheck(key, checked);
}

void CQlbBrowserView::RefreshProgramList(bool reselect)
{
    if (!m_pProgramsView)
        return;
    m_pProgramsView->RefreshList(reselect);
    // The list is always refreshed; the focus moves only under MayTakeFocus's conditions.
    FocusAfterRefresh(m_pProgramsView->GetView());
}

void CQlbBrowserView::RefreshImportView(IProgramListView* position, bool reselect)
{
    // A position that is not in the import list is ignored without being dereferenced.
    if (!IsImportView(position))
        return;
    position->RefreshList(reselect);
    FocusAfterRefresh(position->GetView());
}

void CQlbBrowserView::RefreshStartPage()
{
    if (m_pStartView)
        m_pStartView->Refresh();
}

void CQlbBrowserView::RefreshCleaner()
{
    if (!m_pCleanerView)
        return;
    m_pCleanerView->FillList();
    FocusAfterRefresh(m_pCleanerView->GetView());
}

bool CQlbBrowserView::ShowStartPage()
{
    // The start, programs and cleaner switches refuse until every page exists, the cleaner
    // included. ShowImportPage asks only for the start and programs pages and a listed import
    // view.
    if (!m_pStartView || !m_pProgramsView || !m_pCleanerView || m_pShownImport == nullptr)
        return false;
    SwitchTo(kStartPage, *m_pStartView);
    // Refresh is enabled and the page rebuilt, then painted at once by RDW_UPDATENOW before
    // FillPane sizes it.
    m_pStartView->EnableRefresh(true);
    m_pStartView->Refresh();
    RedrawWindow(m_pStartView->Hwnd(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
    FillPane(*m_pStartView);
    UpdateSearchBar();
    return true;
}

bool CQlbBrowserView::ShowProgramsPage()
{
    if (!m_pStartView || !m_pProgramsView || !m_pCleanerView || m_pShownImport == nullptr)
        return false;
    kit::View& view = m_pProgramsView->GetView();
    SwitchTo(kProgramsPage, view);
    // RDW_ALLCHILDREN repaints the view's child windows as well.
    RedrawWindow(view.Hwnd(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    FillPane(view);
    // The details and news-head tabs are refreshed only on switches to the programs and import
    // pages.
    EnableAndRefreshTabs();
    UpdateSearchBar();
    return true;
}

bool CQlbBrowserView::ShowCleanerPage()
{
    if (!m_pStartView || !m_pProgramsView || !m_pCleanerView || m_pShownImport == nullptr)
        return false;
    kit::View& view = m_pCleanerView->GetView();
    SwitchTo(kCleanerPage, view);
    RedrawWindow(view.Hwnd(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    FillPane(view);
    UpdateSearchBar();
    return true;
}

bool CQlbBrowserView::ShowImportPage(IProgramListView* position)
{
    // The search bar is updated even when the switch is refused, so it matches the page that
    // stays.
    if (!m_pStartView || !m_pProgramsView || !IsImportView(position)) {
        UpdateSearchBar();
        return false;
    }
    kit::View& view = position->GetView();
    SwitchTo(kImportPage, view);
    m_pShownImport = position;
    FillPane(view);
    EnableAndRefreshTabs();
    UpdateSearchBar();
    return true;
}

BOOL CQlbBrowserView::AddImportView(SImportAccess& access)
{
    if (access.m_nCommand == 0 || !m_factory.m_makeProgramList || !IsWindow())
        return FALSE;
    std::unique_ptr<IProgramListView> view = m_factory.m_makeProgramList();
    // Each import command gets its own child number: its distance from kImportCommandOffset, added
    // to ID_FIRST_PANE.
    const UINT child = ID_FIRST_PANE + (access.m_nCommand - kImportCommandOffset);
    if (!view || !view->CreateListView(Hwnd(), ClientRect(), child, m_pDocument))
        return FALSE;
    view->GetView().Send(kit::kWmInitialUpdate);
    // A new import view stays hidden until ShowImportPage picks it.
    view->GetView().Show(SW_HIDE);
    IProgramListView* position = view.get();
    m_importViews.push_back(std::move(view));
    access.m_pView = position;
    // The view is given its own pointer as its position, the same handle the caller keeps in
    // access.m_pView.
    position->SetImportList(access.m_nCommand, access.m_pList, position);
    return TRUE;
}

void CQlbBrowserView::SetFirstImportList(SImportAccess& access)
{
    // Reuses the import view made in Create rather than making a new one; nothing happens when no
    // import view is left.
    IProgramListView* first = GetFirstImportPos();
    if (first == nullptr)
        return;
    first->SetImportList(access.m_nCommand, access.m_pList, first);
    access.m_pView = first;
}

void CQlbBrowserView::RemoveImportView(IProgramListView* position)
{
    for (auto it = m_importViews.begin(); it != m_importViews.end(); ++it) {
        if (it->get() != position)
            continue;
        // Its window goes with the object.
        m_importViews.erase(it);
        // The erased pointer must no longer be shown, so the shown import falls back to the first
        // remaining view, or to null when none is left.
        if (m_pShownImport == position)
            m_pShownImport = GetFirstImportPos();
        return;
    }
}

IProgramListView* CQlbBrowserView::GetFirstImportPos() const
{
    return m_importViews.empty() ? nullptr : m_importViews.front().get();
}

// Neighbours follow the order in which views were added. A position that is not found, or that is
// at that end, gives null.
IProgramListView* CQlbBrowserView::GetNextImportPos(IProgramListView* position) const
{
    for (auto it = m_importViews.begin(); it != m_importViews.end(); ++it) {
        if (it->get() == position) {
            ++it;
            return it != m_importViews.end() ? it->get() : nullptr;
        }
    }
    return nullptr;
}

IProgramListView* CQlbBrowserView::GetPrevImportPos(IProgramListView* position) const
{
    IProgramListView* previous = nullptr;
    for (const auto& view : m_importViews) {
        if (view.get() == position)
            return previous;
        previous = view.get();
    }
    return nullptr;
}

// Only the installed list's layout and sort are saved here.
BOOL CQlbBrowserView::SaveListSettings() { return m_pProgramsView ? m_pProgramsView->SaveListSettings() : FALSE; }

std::unique_ptr<CZombieList> CQlbBrowserView::GetCheckedZombies()
{
    // Cleaner calls act only while the cleaner page is shown; otherwise they give null or FALSE or
    // do nothing.
    if (m_nPage != kCleanerPage || !m_pCleanerView)
        return nullptr;
    return m_pCleanerView->GetCheckedZombies();
}

BOOL CQlbBrowserView::HasCleanerSelection(bool exactlyOne) const
{
    if (m_nPage != kCleanerPage || !m_pCleanerView)
        return FALSE;
    return m_pCleanerView->HasSelection(exactlyOne);
}

void CQlbBrowserView::RemoveCheckedZombies()
{
    if (m_nPage == kCleanerPage && m_pCleanerView)
        m_pCleanerView->RemoveCheckedZombies();
}

void CQlbBrowserView::UpdateSearchBar()
{
    if (m_context.m_pFrame != nullptr)
        m_context.m_pFrame->ShowSearchBar(m_nPage == kProgramsPage);
}

LRESULT CQlbBrowserView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Pages are sized to the client area, so the container neither erases nor draws. BeginPaint
    // and EndPaint still validate the region, so WM_PAINT is not sent again.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(Hwnd(), &paint);
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_SIZE: {
        // The base handling runs first, then the shown page is stretched to the new client area.
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        if (kit::View* view = ViewOfPage(m_nPage))
            FillPane(*view);
        return result;
    }
    default:
        return View::WindowProc(message, wParam, lParam);
    }
}

HWND CQlbBrowserView::GetShownPageWindow() const
{
    const kit::View* view = ViewOfPage(m_nPage);
    return view != nullptr ? view->Hwnd() : nullptr;
}

// The import page maps to whichever import view is shown; an unknown page number gives null.
kit::View* CQlbBrowserView::ViewOfPage(int page) const
{
    switch (page) {
    case kStartPage:
        return m_pStartView.get();
    case kProgramsPage:
        return m_pProgramsView ? &m_pProgramsView->GetView() : nullptr;
    case kCleanerPage:
        return m_pCleanerView ? &m_pCleanerView->GetView() : nullptr;
    case kImportPage:
        return m_pShownImport != nullptr ? &m_pShownImport->GetView() : nullptr;
    default:
        return nullptr;
    }
}

bool CQlbBrowserView::IsImportView(IProgramListView* position) const
{
    // Compares pointers only, so it can test a position that was already removed.
    if (position == nullptr)
        return false;
    for (const auto& view : m_importViews)
        if (view.get() == position)
            return true;
    return false;
}

void CQlbBrowserView::SwitchTo(int page, kit::View& view)
{
    // A page shown again stays: hidden, it would lose the keyboard focus to
    // this container (a rescan shows the start page again).
    kit::View* current = ViewOfPage(m_nPage);
    // The frame is told the new active view before the page appears. m_nPage changes only after
    // the old page has been found and hidden.
    if (current != nullptr && current != &view)
        current->Show(SW_HIDE);
    if (m_context.m_pFrame != nullptr)
        m_context.m_pFrame->SetActiveView(&view);
    m_nPage = page;
    view.Show(SW_SHOW);
}

// Refreshes come from the ends of background jobs as often as from the user,
// so a refresh moves the keyboard focus into its list only where the user
// already is: the list is the page shown, the frame is the active window (no
// dialog, no other program in front), and the focus is in that page or
// nowhere. The search box, the ribbon and its key tips, and the lower pane
// keep it. A page that held the focus when it was hidden left it on this
// container, which counts as nowhere.
bool CQlbBrowserView::MayTakeFocus(const kit::View& page) const
{
    if (ViewOfPage(m_nPage) != &page || !page.IsWindow() || !IsWindowVisible(page.Hwnd()))
        return false;
    const HWND frame = GetAncestor(Hwnd(), GA_ROOT);
    if (frame == nullptr || GetActiveWindow() != frame)
        return false;
    const HWND focus = GetFocus();
    // A focused control inside the page, such as its grid, passes through IsChild.
    return focus == nullptr || focus == frame || focus == Hwnd() || focus == page.Hwnd() || IsChild(page.Hwnd(), focus);
}

void CQlbBrowserView::FocusAfterRefresh(kit::View& page)
{
    if (MayTakeFocus(page))
        SetFocus(page.Hwnd());
}

void CQlbBrowserView::FillPane(kit::View& view)
{
    // A page without a window is not moved.
    if (view.IsWindow())
        view.Move(ClientRect());
}

void CQlbBrowserView::EnableAndRefreshTabs()
{
    // Each tab is refreshed only when Current returns one.
    if (CQlbDetailsView* details = CQlbDetailsView::Current()) {
        details->EnableRefresh(true);
        details->Refresh();
    }
    if (CQlbNewsHeadView* news = CQlbNewsHeadView::Current()) {
        news->EnableRefresh(true);
        news->Refresh();
    }
}
