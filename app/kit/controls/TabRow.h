#pragma once
// A tab control whose tabs each show one page window, with a close button
// ("×") at the right end of the tab row. The button is shown while the
// selected tab may be closed; pressing it raises onCloseTab for that tab
// (the owner removes it with RemoveTab). Pages are the owner's windows,
// children of the tab control, placed in its display area.
#include "kit/controls/HotButton.h"
#include "kit/window/Wnd.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kit {

class TabRow : public Wnd {
public:
    static constexpr UINT kCloseButtonId = 0x7E01;

    bool Create(HWND parent, UINT id, const RECT& rect);

    // Appends a tab (its "&" shown as it is) for a page window; returns its index.
    int AddTab(const std::wstring& caption, HWND page, bool closable);
    // Removes a tab without destroying its page (which is hidden); false for
    // an invalid index.
    bool RemoveTab(int index);
    int Count() const { return static_cast<int>(m_tabs.size()); }
    int GetSelected() const;
    // Selects a tab and shows its page (no onSelectionChanged).
    void Select(int index);
    HWND Page(int index) const;
    bool IsClosable(int index) const;
    HWND CloseButton() const { return m_close.Hwnd(); }

    void SetFont(HFONT font);
    // Places the pages and the close button after a size or font change.
    void Layout();

    std::function<void(int index)> onSelectionChanged;
    std::function<void(int index)> onCloseTab;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    struct Tab {
        HWND page;
        bool closable;
    };

    void ShowSelected();
    void DrawClose(const DRAWITEMSTRUCT& item, bool hot);

    std::vector<Tab> m_tabs;
    HotButton m_close;
};

} // namespace kit
