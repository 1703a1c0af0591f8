/*
 * Builds the lower pane: a window filled by a tab row, with one owned view per tab kept in m_views
 * at that tab's index. Each view is made by a ViewMaker inside the tab row's display area,
 * registered with its STabInfo, then sent the initial update. A selection change, by click or by
 * SelectTab, makes that view the frame's active view.
 */
#include "views/container/QlbTabbedView.h"

#include "foundation/Log.h"
#include "foundation/ResourceModule.h"
#include "kit/app/Dpi.h"
#include "kit/frame/KitIds.h"
#include "res/resource.h"
#include "views/FrameOperations.h"
#include "views/html/QlbDetailsView.h"
#include "views/html/QlbNewsHeadView.h"

#include <commctrl.h>

namespace {

template <typename PageView> CQlbTabbedView::ViewMaker MakePage(const SViewContext& context, kit::Document* document)
{
    // The context is copied into the maker and the document pointer kept; a page whose window
    // cannot be made yields null, so AddTab adds no tab.
    return [context, document](HWND parent, const RECT& rect, UINT id) -> std::unique_ptr<kit::View> {
        auto view = std::make_unique<PageView>(context);
        if (!view->CreatePage(parent, rect, id, document))
            return nullptr;
        return view;
    };
}

} // namespace

CQlbTabbedView::~CQlbTabbedView() = default;

bool CQlbTabbedView::Create(HWND parent, const RECT& rect, UINT id, kit::Document* document)
{
    CLog& log = GetAppLog();
    log.Write(LOG_INF, L"TabView", L"create");
    if (!CreateView(parent, rect, id, document, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0))
        return false;
    m_pDocument = document;
    const RECT client = ClientRect();
    if (!m_tabs.Create(Hwnd(), kTabControlId, RECT { 0, 0, client.right, client.bottom })) {
        // Destroys the pane's own window too, so a false result leaves no window behind.
        Destroy();
        return false;
    }
    log.Write(LOG_INF, L"TabView", L"set settings");
    m_tabs.onSelectionChanged = [this](int index) { OnSelectionChanged(index); };
    m_tabs.onCloseTab = [this](int index) { CloseTab(index); };
    m_tabs.SetFont(kit::Dpi::RegularFont());
    log.Write(LOG_INF, L"TabView", L"add child views");
    AddTab(MakePage<CQlbDetailsView>(m_context, document), LoadResString(IDS_TAB_DETAILS), 0, STabInfo::kDetails, 0,
        std::wstring());
    AddTab(MakePage<CQlbNewsHeadView>(m_context, document), LoadResString(IDS_TAB_NEWS), 0, STabInfo::kNews, 0,
        std::wstring());
    return true;
}

kit::View* CQlbTabbedView::AddTab(
    const ViewMaker& make, const std::wstring& caption, int, int kind, int id, const std::wstring& name)
{
    // Duplicates are refused for program tabs only; Details and News kinds are never looked up.
    if ((kind == STabInfo::kById || kind == STabInfo::kByKey) && m_tabs.Find(kind, id, name) >= 0)
        return nullptr;
    if (!make || !m_tabs.IsWindow())
        return nullptr;
    RECT display = m_tabs.ClientRect();
    // Turns the tab row's client area into the area below the tab headers, where the page is
    // placed.
    TabCtrl_AdjustRect(m_tabs.Hwnd(), FALSE, &display);
    // Child ids follow the tab count: the first page gets ID_FIRST_PANE, the second ID_FIRST_PANE
    // + 1, and so on.
    std::unique_ptr<kit::View> view = make(m_tabs.Hwnd(), display, ID_FIRST_PANE + m_tabs.Count());
    if (!view)
        return nullptr;
    STabInfo info;
    info.m_nKind = kind;
    info.m_nId = id;
    info.m_sName = name;
    // If the tab row refuses the tab, the view is released on return and nothing is stored.
    if (m_tabs.AddTab(caption, view->Hwnd(), info) < 0)
        return nullptr;
    // The initial update is sent only once the tab is in place; pushing the view last keeps
    // m_views[i] the view of tab i.
    view->Send(kit::kWmInitialUpdate);
    m_views.push_back(std::move(view));
    return m_views.back().get();
}

BOOL CQlbTabbedView::HasTab(const std::wstring& key) const
{
    return m_tabs.Find(STabInfo::kByKey, 0, key) >= 0 ? TRUE : FALSE;
}

void CQlbTabbedView::RemoveTab(const std::wstring& key)
{
    const int index = m_tabs.Find(STabInfo::kByKey, 0, key);
    if (index < 0)
        return;
    RemoveTabAndView(index);
}

kit::View* CQlbTabbedView::GetActiveView() const
{
    const int selected = m_tabs.GetSelected();
    if (selected < 0 || selected >= static_cast<int>(m_views.size()))
        return nullptr;
    return m_views[static_cast<size_t>(selected)].get();
}

void CQlbTabbedView::SelectTab(int index)
{
    if (index < 0 || index >= m_tabs.Count())
        return;
    m_tabs.Select(index);
    OnSelectionChanged(index);
}

void CQlbTabbedView::SetLargeFont(bool large)
{
    // A negative height in pixels for a point size: at 96 dpi, 12 pt gives -16 and 8 pt gives -11
    // after MulDiv's rounding.
    m_font = kit::Dpi::CreateMessageFont(-MulDiv(large ? 12 : 8, kit::Dpi::ScreenDpi(), 72));
    if (m_font)
        m_tabs.SetFont(m_font.Get());
}

LRESULT CQlbTabbedView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The tab row covers the whole client area, so the pane skips erasing and painting; the empty
    // paint only validates the region.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(Hwnd(), &paint);
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_SIZE: {
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        // The tab row is resized to the new client width and height carried in lParam.
        if (m_tabs.IsWindow())
            m_tabs.Move(RECT { 0, 0, LOWORD(lParam), HIWORD(lParam) });
        return result;
    }
    case WM_MOUSEACTIVATE:
        return Default(message, wParam, lParam);
    default:
        return View::WindowProc(message, wParam, lParam);
    }
}

void CQlbTabbedView::CloseTab(int index)
{
    // The Details and News tabs, at indices 0 and 1, cannot be closed.
    if (CQlbTabControl::CanClose(index, m_tabs.Count()))
        RemoveTabAndView(index);
}

void CQlbTabbedView::RemoveTabAndView(int index)
{
    // The view leaves the list first: removing a selected tab selects
    // another one, whose view must then be found at its new index.
    std::unique_ptr<kit::View> view = std::move(m_views[static_cast<size_t>(index)]);
    m_views.erase(m_views.begin() + index);
    // The removed view is destroyed when this returns, after its tab is gone.
    m_tabs.RemoveTabAt(index);
}

void CQlbTabbedView::OnSelectionChanged(int index)
{
    if (index < 0 || index >= static_cast<int>(m_views.size()))
        return;
    kit::View* view = m_views[static_cast<size_t>(index)].get();
    if (m_context.m_pFrame != nullptr)
        m_context.m_pFrame->SetActiveView(view);
    // Only HTML pages are told of their activation.
    if (auto* page = dynamic_cast<CDynamicHtmlView*>(view))
        page->OnActivateView();
}
