/*
 * Answers the lower pane's calls by reaching into the tab container or, for the details page, into
 * whichever details view Current() returns; a missing details view means nothing is refreshed and
 * a rating or price change reports false.
 */
#include "shell/panes/TabbedPane.h"

#include "shell/frame/FocusOrder.h"
#include "views/html/QlbDetailsView.h"

void CTabbedPane::RefreshDetails()
{
    if (CQlbDetailsView* details = CQlbDetailsView::Current())
        details->Refresh();
}

HWND CTabbedPane::GetActiveTabView() const
{
    const kit::View* view = m_view.GetActiveView();
    return view != nullptr ? view->Hwnd() : nullptr;
}

// Returns false without changing tabs when NextTabIndex gives a negative index.
bool CTabbedPane::SwitchTab(bool backwards)
{
    const int next = NextTabIndex(m_view.GetSelectedTab(), m_view.GetTabCount(), backwards);
    if (next < 0)
        return false;
    m_view.SelectTab(next);
    return true;
}

bool CTabbedPane::ChangeDetailsRating(int rating)
{
    CQlbDetailsView* details = CQlbDetailsView::Current();
    return details != nullptr && details->ChangeRating(rating) != FALSE;
}

bool CTabbedPane::ChangeDetailsPrice(int linkId, const std::wstring& price)
{
    CQlbDetailsView* details = CQlbDetailsView::Current();
    return details != nullptr && details->ChangePrice(linkId, price) != FALSE;
}
