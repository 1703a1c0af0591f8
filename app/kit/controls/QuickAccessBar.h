#pragma once
// The quick access toolbar: a strip of small buttons, one per command the
// user put there, that the ribbon hosts in its tab row beside the system
// button, and the context menu that the ribbon's controls and the strip's
// own buttons share.
//
// A button has its command id as window id and the command's caption as
// text (another program can find, read and click it), shows the command's
// image (its caption while there is none), its tooltip, and its command's
// enabled and checked state; a click sends the command to the frame. The
// strip does not keep the user's list: the frame sets it (SetCommands) and
// hears of the context menu's "Add to" and "Remove from" through onAdd and
// onRemove; the menu's other items are commands sent to the frame.
//
// The strip takes only the room that the tabs leave (FittedWidth): the
// buttons that do not fit give way to the overflow button at its end
// (window id kOverflowId), whose menu holds their commands.
#include "kit/controls/CommandImages.h"
#include "kit/controls/CommandTip.h"
#include "kit/controls/HotButton.h"
#include "kit/controls/RibbonScheme.h"
#include "kit/controls/RibbonTable.h"
#include "kit/frame/CommandTarget.h"
#include "kit/window/Wnd.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class QuickAccessBar : public Wnd, public CommandSurface {
public:
    // The ids of the context menu's own items (they never reach the frame).
    static constexpr UINT kAddItem = 1;
    static constexpr UINT kRemoveItem = 2;
    // The overflow button's window id (no command of the frame).
    static constexpr UINT kOverflowId = 0x7E02;

    QuickAccessBar();
    ~QuickAccessBar() override;

    // parent: the ribbon; commandTarget: the frame. Hidden while empty.
    bool Create(HWND parent, HWND commandTarget, RibbonTextSource texts, const RibbonContextMenu& menu);

    void SetCommands(const std::vector<UINT>& commands);
    const std::vector<UINT>& Commands() const { return m_commandIds; }
    bool Contains(UINT command) const;
    // The commands' images (kept by the caller; null for captions only).
    void SetImages(const CommandImages* images);
    void SetFont(HFONT font);
    void SetScheme(const RibbonScheme& scheme);
    // The width the buttons take side by side; 0 without commands.
    int RequiredWidth() const { return m_width; }
    // The width the strip takes in `available` pixels (FitQuickAccess); 0
    // when it does not show. Placed at that width, it shows the buttons that
    // fit and the overflow button for the rest.
    int FittedWidth(int available) const;
    // The commands of the overflow button's menu, left to right; empty while all fit.
    std::vector<UINT> OverflowCommands() const;
    // The overflow button's menu (the caller destroys it), with the commands' states.
    HMENU BuildOverflowMenu() const;

    // The context menu for a control of `command` (0: a place without one,
    // which offers no "Add to" or "Remove from"); "Add to" is greyed unless
    // canAdd. The caller destroys the menu.
    HMENU BuildContextMenu(UINT command, bool canAdd) const;
    // Shows it at a screen point and carries out the choice.
    void ShowContextMenu(UINT command, bool canAdd, POINT screen);

    // CommandSurface: the buttons follow their commands' states.
    void UpdateCommandStates(const CommandQuery& query) override;

    std::function<void(UINT command)> onAdd;
    std::function<void(UINT command)> onRemove;
    // The required width changed (the host places the strip again).
    std::function<void()> onWidthChanged;
    // Tracks a menu (the context menu, the overflow menu) and returns the chosen
    // id, 0 for none; tests answer instead.
    std::function<UINT(HMENU menu, POINT screen)> trackMenu;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Button;

    void Rebuild();
    // Measures the buttons: the required width and each button's.
    void Measure();
    // Places the buttons that fit the strip's width and the overflow button.
    void Layout();
    void ShowOverflowMenu();
    int OverflowWidth() const;
    void DrawButton(const DRAWITEMSTRUCT& item, bool hot, const Button& button) const;
    void DrawOverflow(const DRAWITEMSTRUCT& item, bool hot) const;
    COLORREF ButtonFill(const DRAWITEMSTRUCT& item, bool hot, bool checked) const;
    std::wstring Caption(UINT id) const;
    std::wstring Tooltip(UINT id) const;
    const Button* FindButton(HWND window) const;
    const Button* ButtonAt(POINT screen) const;
    UINT TrackDefault(HMENU menu, POINT screen) const;

    HWND m_commandTarget = nullptr;
    RibbonTextSource m_texts;
    RibbonContextMenu m_menu;
    RibbonScheme m_scheme;
    const CommandImages* m_images = nullptr;
    int ImageIndex(UINT command) const { return m_images != nullptr ? m_images->IndexOf(command) : -1; }
    HFONT m_font = nullptr;
    HWND m_tooltip = nullptr;
    CommandTip m_tip; // lays out and paints m_tooltip
    std::vector<UINT> m_commandIds;
    std::vector<std::unique_ptr<Button>> m_buttons;
    std::vector<int> m_widths; // each button's, in m_buttons' order
    HotButton m_overflow;
    int m_shown = 0; // the buttons that stand in the strip; the rest are in the overflow menu
    CommandQuery m_query;
    int m_width = 0;
};

} // namespace kit
