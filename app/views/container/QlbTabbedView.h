#pragma once
// The lower pane: a tab row whose tabs hold views, at first the Details and
// News pages. The selected tab's view is the frame's active view.
#include "kit/frame/View.h"
#include "kit/window/Gdi.h"
#include "views/ViewContext.h"
#include "views/container/QlbTabControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQlbTabbedView : public kit::View {
public:
    static constexpr UINT kTabControlId = 199;
    // Makes a tab's view and its window as a child of parent; null when either fails.
    using ViewMaker = std::function<std::unique_ptr<kit::View>(HWND parent, const RECT& rect, UINT id)>;

    explicit CQlbTabbedView(const SViewContext& context)
        : m_context(context)
    {
    }
    ~CQlbTabbedView() override;

    // Creates the pane, its tab row and the Details and News tabs.
    bool Create(HWND parent, const RECT& rect, UINT id, kit::Document* document);

    // Adds a tab at the end; null (nothing added) when a tab of kind 2 with
    // that id or of kind 3 with that name exists, or the view cannot be made.
    // The image is not shown: the tab row has no images.
    kit::View* AddTab(
        const ViewMaker& make, const std::wstring& caption, int image, int kind, int id, const std::wstring& name);
    // A kind-3 tab for the program key.
    BOOL HasTab(const std::wstring& key) const;
    void RemoveTab(const std::wstring& key);
    // The view of the selected tab, or null.
    kit::View* GetActiveView() const;
    HWND TabRowWindow() const { return m_tabs.Hwnd(); }
    int GetTabCount() const { return m_tabs.Count(); }
    int GetSelectedTab() const { return m_tabs.GetSelected(); }
    // Selects a tab as a click on it does: its view is shown and becomes the
    // frame's active view. Nothing for an invalid index.
    void SelectTab(int index);
    void SetLargeFont(bool large);

    CQlbTabControl& TabControl() { return m_tabs; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CloseTab(int index);
    void RemoveTabAndView(int index);
    void OnSelectionChanged(int index);

    SViewContext m_context;
    kit::Document* m_pDocument = nullptr;
    CQlbTabControl m_tabs;
    std::vector<std::unique_ptr<kit::View>> m_views; // in tab order
    kit::ScopedFont m_font;
};
