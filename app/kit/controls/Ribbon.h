#pragma once
// The ribbon: a row of tabs over groups of command buttons, built from one
// command table (RibbonTable.h).
//
// Everything a user can press is a child window whose window id is its
// command id and whose text is its caption, so another program (or a test)
// can find a button by id, read it with WM_GETTEXT, press it with BM_CLICK
// and see with IsWindowEnabled whether its command is available. The tab
// row is a real tab control (id kTabControlId); selecting a tab with
// TCM_SETCURSEL plus TCN_SELCHANGE shows that tab's groups. Each tab has its
// own group windows, so a command on several tabs has one button per tab;
// only the shown tab's are visible.
//
// A button sends WM_COMMAND with its id to the ribbon's parent (the frame,
// which routes it); a pop-up button drops down a menu whose choice is sent
// the same way; Enter in an edit box raises onEditEnter. The frame asks the
// ribbon to refresh its command states (CommandSurface). The system button
// at the left of the tab row opens the backstage; the quick access toolbar
// stands beside it. A right click on the ribbon opens the toolbar's context
// menu, for the command of the control under the mouse.
//
// Keyboard tips are not shown (Alt and the underlined letters of the
// captions still work as for any window).
#include "kit/controls/Backstage.h"
#include "kit/controls/HotButton.h"
#include "kit/controls/QuickAccessBar.h"
#include "kit/controls/RibbonScheme.h"
#include "kit/controls/RibbonTable.h"
#include "kit/frame/CommandTarget.h"
#include "kit/window/Gdi.h"
#include "kit/window/Wnd.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class Ribbon : public Wnd, public CommandSurface {
public:
    static constexpr UINT kTabControlId = 9604;

    Ribbon();
    ~Ribbon() override;

    // Creates the ribbon as a child of the frame and builds the table; texts
    // come from `texts`. False when a window could not be created.
    bool Create(HWND frame, const RibbonTable& table, RibbonTextSource texts);

    // The height the ribbon needs (it sizes its own window to it).
    int Height() const { return m_height; }

    int TabCount() const { return static_cast<int>(m_tabs.size()); }
    int GetSelectedTab() const;
    // Shows a tab's groups without raising onTabChanged.
    void SelectTab(int index);
    // The tab's caption id from the table, 0 for an invalid index.
    UINT TabId(int index) const;
    HWND TabControl() const { return m_tabControl; }

    void SetScheme(const RibbonScheme& scheme);
    const RibbonScheme& Scheme() const { return m_scheme; }
    // Text height in pixels at 96 DPI (scaled), 0 for the system's font.
    void SetFontHeight(int height);
    HFONT Font() const { return m_font; }

    // Replaces the items of a pop-up: of one tab (tab >= 0) or of all tabs.
    void SetPopupItems(int tab, UINT popupId, const std::vector<RibbonMenuItem>& items);
    void AddPopupItem(UINT popupId, const RibbonMenuItem& item);
    void RemovePopupItem(UINT popupId, UINT itemId);
    // The pop-up's menu as it would drop down (the caller destroys it), with
    // the current command states; null when no pop-up has that id.
    HMENU BuildPopupMenu(UINT popupId, int tab = -1) const;

    // The text of the shown tab's edit box with that id (empty when none).
    std::wstring GetEditText(UINT id) const;
    // Sets the text of every edit box with that id.
    void SetEditText(UINT id, const std::wstring& text);
    // True while an edit box with that id has the keyboard focus.
    bool IsEditing(UINT id) const;

    Backstage& GetBackstage() { return *m_backstage; }
    QuickAccessBar& GetQuickAccess() { return m_quickAccess; }

    // A minimised ribbon shows its tab row only.
    void SetMinimized(bool minimized);
    bool IsMinimized() const { return m_minimized; }

    // CommandSurface: enables and checks the buttons by their commands' states.
    void UpdateCommandStates(const CommandQuery& query) override;

    // Events.
    std::function<void(int index)> onTabChanged; // the user selected a tab
    std::function<void(UINT id, const std::wstring& text)> onEditEnter;
    std::function<void()> onHeightChanged;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class Group;
    class TabStrip;
    class EditBox;
    struct Control;
    struct Tab {
        UINT captionId = 0;
        std::vector<std::unique_ptr<Group>> groups;
    };

    bool Build(const RibbonTable& table);
    void Layout();
    void ShowTab(int index);
    void Paint(HDC dc);
    void DrawButton(const DRAWITEMSTRUCT& item, bool hot, const Control& control);
    void OnCommand(WPARAM wParam, LPARAM lParam);
    void DropDown(const Control& control);
    void ForwardCommand(UINT id);
    void OpenBackstage();
    void PlaceTabRow();
    void OnContextMenu(HWND window, LPARAM point);
    std::wstring Caption(UINT id) const;
    std::wstring Tooltip(UINT id) const;
    const Control* FindControl(HWND window) const;
    void ApplyFont();
    int Scale(int px) const;

    RibbonTextSource m_texts;
    RibbonScheme m_scheme;
    ScopedFont m_ownFont;
    HFONT m_font = nullptr;
    int m_fontHeight = 0;
    HWND m_tabControl = nullptr;
    std::unique_ptr<TabStrip> m_tabStrip;
    HotButton m_systemButton;
    UINT m_systemButtonId = 0;
    std::vector<Tab> m_tabs;
    std::vector<std::unique_ptr<Control>> m_controls; // all tabs' controls
    HWND m_tooltip = nullptr;
    std::unique_ptr<Backstage> m_backstage;
    QuickAccessBar m_quickAccess;
    bool m_minimized = false;
    CommandQuery m_query;
    int m_height = 0;
    int m_tabRowHeight = 0;
    int m_captionHeight = 0;
    std::wstring m_tipText;
    int m_shownTab = -1;
};

} // namespace kit
