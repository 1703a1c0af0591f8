#include "shell/panes/TabbedPane.h"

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
