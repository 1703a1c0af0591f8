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
// own group windows (class kGroupClass, text the group's caption), so a
// command on several tabs has one button per tab; only the shown tab's are
// visible.
//
// A button sends WM_COMMAND with its id to the ribbon's parent (the frame,
// which routes it); a pop-up button drops down a menu whose choice is sent
// the same way; Enter in an edit box raises onEditEnter. The frame asks the
// ribbon to refresh its command states (CommandSurface). The system button
// at the left of the tab row opens the backstage; the quick access toolbar
// stands beside it, in the room that the tabs leave. A right click on the
// ribbon opens the toolbar's context menu, for the command of the control
// under the mouse.
//
// Looks and fit (RibbonFit.h): commands show their images (CommandImages.h),
// the large ones of the table large. When the groups are wider than the
// ribbon they shrink from the right end, down to a collapsed group: one
// button (window id the group's caption id, text its caption) that drops the
// group down in a pop-up window of class kDropDownClass, where its controls
// work as in the ribbon. A command, Escape or the focus leaving closes it.
//
// Minimised, the ribbon is its tab row only: a click on a tab drops that
// tab's groups down over the page the same way. A double click on a tab
// toggles it, as SetMinimized does for the frame's own command.
//
// Key tips: the frame hands over its SC_KEYMENU (Alt or F10 alone, or Alt
// with a key). Tips then stand on the system button and the tabs, each a
// small pop-up window of class kKeyTipClass whose text is its letters and
// whose window id (GWLP_ID) is the id of what it names: the command, the
// tab's or the collapsed group's caption id, or the system button's id.
// Typing a tab's tip selects the tab and shows the tips of its controls; a
// control's tip runs its command, drops its menu or focuses its edit box;
// a collapsed group's tip drops the group and shows its controls' tips.
// Escape steps back one level; a click, or the focus leaving, ends them.
#include "kit/controls/Backstage.h"
#include "kit/controls/CommandTip.h"
#include "kit/controls/CommandImages.h"
#include "kit/controls/HotButton.h"
#include "kit/controls/QuickAccessBar.h"
#include "kit/controls/RibbonFit.h"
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
    static constexpr const wchar_t* kGroupClass = L"QbRibbonGroup";
    static constexpr const wchar_t* kDropDownClass = L"QbRibbonDropDown";
    static constexpr const wchar_t* kKeyTipClass = L"QbKeyTip";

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
    // Given before Create, as the images may be, the ribbon is laid out once.
    void SetFontHeight(int height);
    HFONT Font() const { return m_font; }
    // The commands' images; null for none. The caller keeps them.
    void SetImages(const CommandImages* images);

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
    // The shown tab's edit box with that id; null when the tab has none.
    HWND ShownEditBox(UINT id) const;

    // The size each group of a tab is shown at now.
    std::vector<RibbonGroupSize> GroupSizes(int tab) const;

    // Without the group area: the tab row only.
    void SetMinimized(bool minimized);
    bool IsMinimized() const { return m_minimized; }
    // Closes a dropped-down group or tab.
    void CloseDropDowns();

    // The frame's SC_KEYMENU: `character` is the key pressed with Alt, 0 for
    // Alt or F10 alone. Shows the key tips (and, with a character, types
    // it); true when the ribbon took it.
    bool OnKeyMenu(wchar_t character);
    bool IsShowingKeyTips() const { return m_tipLevel != TipLevel::None; }

    Backstage& GetBackstage() { return *m_backstage; }
    QuickAccessBar& GetQuickAccess() { return m_quickAccess; }

    // CommandSurface: enables and checks the buttons by their commands' states.
    void UpdateCommandStates(const CommandQuery& query) override;

    bool PreTranslateMessage(MSG& msg) override;

    // Events.
    std::function<void(int index)> onTabChanged; // the user selected a tab
    std::function<void(UINT id, const std::wstring& text)> onEditEnter;
    std::function<void()> onHeightChanged;
    std::function<void(bool minimized)> onMinimizedChanged;
    // Tracks a pop-up's menu and returns the chosen id, 0 for none; tests answer instead.
    std::function<UINT(HMENU menu, POINT screen)> trackMenu;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class Group;
    class GroupArea;
    class TabStrip;
    class EditBox;
    class DropDown;
    class KeyTip;
    struct Control;
    struct Tab {
        UINT captionId = 0;
        std::vector<std::unique_ptr<Group>> groups;
    };
    enum class TipLevel { None, Tabs, Controls, GroupControls };
    static constexpr UINT kEndKeyTipsMessage = WM_USER + 0x100;
    struct TipTarget;

    // Ribbon.cpp: building, commands, states.
    bool Build(const RibbonTable& table);
    bool AddControl(Group& group, const RibbonItem& item, int tab);
    void ShowTab(int index);
    void UserSelectsTab(int index);
    void OnCommand(WPARAM wParam, LPARAM lParam);
    void RunCommand(UINT id);
    void DropDownMenu(const Control& control);
    void ForwardCommand(UINT id);
    // Opens the backstage, or closes it when it shows. Its focus goes back
    // to where the keyboard was before the key tips or the system button took it.
    void OpenBackstage();
    void OnContextMenu(HWND window, LPARAM point);
    std::wstring Caption(UINT id) const;
    std::wstring Tooltip(UINT id) const;
    const Control* FindControl(HWND window) const;
    // The edit box of that command on the shown tab; null when it has none.
    const Control* ShownEdit(UINT id) const;
    void ApplyFont();
    int Scale(int px) const;

    // RibbonArrange.cpp: measuring, fitting and placing; minimised ribbon and drop-downs.
    void Layout();
    void LayoutTabRow();
    // The width every tab needs to stand in the tab row (no scroll arrows).
    int TabsWidth() const;
    void Arrange();
    void ApplyGroupSize(Group& group, RibbonGroupSize size);
    void UpdateVisibility();
    void UpdateHeight();
    int TextWidth(HDC dc, const std::wstring& text) const;
    void DropGroup(Group& group);
    void DropTab();
    void CloseGroupDropDown();
    void CloseTabDropDown();
    void OnDropDownDeactivated(DropDown& dropDown, HWND activated);
    bool IsOwnDropDown(HWND window) const;
    void OnTabButtonDown(int index);
    // Where the keyboard goes while key tips are shown: the innermost open drop-down, else the ribbon.
    HWND KeyReceiver() const;
    void FocusKeyReceiver();

    // RibbonDraw.cpp
    void Paint(HDC dc);
    void PaintTabRow(HDC dc, HWND tabs);
    void PaintGroupArea(HDC dc, const RECT& client);
    void PaintGroup(HDC dc, const Group& group, const RECT& client);
    void PaintDropDown(HDC dc, const RECT& client);
    void DrawButton(const DRAWITEMSTRUCT& item, bool hot, const Control& control);
    void DrawCollapsed(const DRAWITEMSTRUCT& item, bool hot, const Group& group);
    void DrawLargeFace(HDC dc, const RECT& rect, UINT imageId, const std::vector<std::wstring>& lines, bool popup,
        bool enabled, COLORREF text);
    void DrawArrow(HDC dc, int cx, int cy, COLORREF colour);

    // RibbonKeyTips.cpp
    void ShowKeyTips(TipLevel level);
    void EndKeyTips(bool restoreFocus);
    void OnKeyTipCharacter(wchar_t character);
    void StepBack();
    void PressTip(size_t index);
    bool OnKeyTipMessage(const MSG& msg);
    void AddControlTips(const Group& group);
    POINT TipCentre(const TipTarget& target) const;

    RibbonTextSource m_texts;
    RibbonScheme m_scheme;
    ScopedFont m_ownFont;
    HFONT m_font = nullptr;
    int m_fontHeight = 0;
    const CommandImages* m_images = nullptr;
    HWND m_tabControl = nullptr;
    std::unique_ptr<TabStrip> m_tabStrip;
    std::unique_ptr<GroupArea> m_groupArea;
    HotButton m_systemButton;
    UINT m_systemButtonId = 0;
    std::vector<Tab> m_tabs;
    std::vector<std::unique_ptr<Control>> m_controls; // all tabs' controls
    HWND m_tooltip = nullptr;
    CommandTip m_tip; // lays out and paints m_tooltip
    std::unique_ptr<Backstage> m_backstage;
    QuickAccessBar m_quickAccess;
    CommandQuery m_query;
    RibbonMetrics m_metrics;
    int m_height = 0;
    int m_tabRowHeight = 0;
    bool m_menuOpen = false; // a pop-up's menu is open: no tooltip over it
    int m_shownTab = -1;

    bool m_minimized = false;
    std::unique_ptr<DropDown> m_tabDropDown; // the minimised ribbon's groups
    std::unique_ptr<DropDown> m_groupDropDown; // a collapsed group
    Group* m_droppedGroup = nullptr;
    int m_noDropTab = -1; // the click that closed a tab's drop-down drops it no more

    TipLevel m_tipLevel = TipLevel::None;
    std::vector<TipTarget> m_tipTargets;
    std::vector<std::wstring> m_tipLetters;
    std::vector<std::unique_ptr<KeyTip>> m_tipWindows;
    std::wstring m_typed;
    HWND m_focusBeforeTips = nullptr;
    // The focus before tips that ended because the focus left: the ribbon
    // hands it on when the frame, activated again, gives the ribbon the focus.
    HWND m_focusBeforeLostTips = nullptr;
    bool m_movingFocus = false; // the tips move the focus themselves
};

} // namespace kit
