#pragma once
// The main frame's lower pane: the tab row of the views (CQlbTabbedView) with
// the details and news pages, as the frame sees it (ILowerPane). The pane is
// the splitter's view and holds the tab view as its one child over its whole
// client area, made when the pane's window is created.
#include "kit/frame/View.h"
#include "shell/frame/FramePanes.h"
#include "views/ViewContext.h"
#include "views/container/QlbTabbedView.h"

class CTabbedPane : public kit::View, public ILowerPane {
public:
    explicit CTabbedPane(const SViewContext& context)
        : m_view(context)
    {
    }

    CQlbTabbedView& Container() { return m_view; }

    void SetLargeFont(bool on) override { m_view.SetLargeFont(on); }
    void RefreshDetails() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CQlbTabbedView m_view;
};
