#pragma once
// The main frame's lower pane: the tab row of the views (CQlbTabbedView) with
// the details and news pages, as the frame sees it (ILowerPane).
#include "shell/frame/FramePanes.h"
#include "shell/panes/HostingPane.h"
#include "views/ViewContext.h"
#include "views/container/QlbTabbedView.h"

class CTabbedPane : public CHostingPane<CQlbTabbedView>, public ILowerPane {
public:
    explicit CTabbedPane(const SViewContext& context)
        : CHostingPane(context)
    {
    }

    CQlbTabbedView& Container() { return m_view; }

    void SetLargeFont(bool on) override { m_view.SetLargeFont(on); }
    void RefreshDetails() override;

    bool HasFormTab(const std::wstring& key) const override { return m_view.HasTab(key) != FALSE; }
    void RemoveFormTab(const std::wstring& key) override { m_view.RemoveTab(key); }
    HWND GetActiveTabView() const override;
    HWND GetTabRow() const override { return m_view.TabRowWindow(); }
    bool SwitchTab(bool backwards) override;
    bool ChangeDetailsRating(int rating) override;
    bool ChangeDetailsPrice(int linkId, const std::wstring& price) override;
};
