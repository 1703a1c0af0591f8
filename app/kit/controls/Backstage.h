#pragma once
// The panel the ribbon's system button opens: it covers the frame's client
// area and lists a few commands (one of them may stand on a bottom bar).
// A command button has its command id as window id and its caption as text;
// pressing it closes the panel and sends the command to the frame. Escape
// or the back button closes it without a command.
//
// While it shows, the keyboard stays on it: Up, Down, Tab and Shift+Tab move
// the focus among its enabled commands from top to bottom (wrapping round),
// Enter and Space run the focused one, F6 goes nowhere, and closing gives
// the focus back to the window that had it before the panel opened.
#include "kit/controls/HotButton.h"
#include "kit/controls/RibbonScheme.h"
#include "kit/controls/RibbonTable.h"
#include "kit/frame/CommandTarget.h"
#include "kit/window/Wnd.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace kit {

class Backstage : public Wnd {
public:
    // The back button's window id.
    static constexpr UINT kBackButtonId = IDCANCEL;

    Backstage();
    ~Backstage() override;

    bool Create(HWND frame, const RibbonSystemButton& definition, const RibbonTextSource& texts);

    // Covers the frame's client area with the commands' current states and
    // focuses the first enabled command. returnFocus: the window of the frame
    // that gets the focus back when the panel closes (null: the one that has
    // it now; the frame itself when that one is gone or cannot take it).
    void Show(const CommandQuery& query, HWND returnFocus = nullptr);
    void Hide();
    bool IsShown() const;
    // Follows the frame's client area while shown.
    void FitToFrame();

    void SetScheme(const RibbonScheme& scheme);
    void SetFont(HFONT font);
    void UpdateCommandStates(const CommandQuery& query);

    bool PreTranslateMessage(MSG& msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Command {
        UINT id;
        bool bottom;
        HotButton button;
    };

    void Layout();
    void DrawCommand(const DRAWITEMSTRUCT& item, bool hot);
    void DrawBack(const DRAWITEMSTRUCT& item, bool hot);
    void Choose(UINT id);
    // The enabled command buttons, top to bottom as they stand.
    std::vector<HWND> FocusOrder() const;
    // Moves the focus `step` places along FocusOrder, wrapping round.
    void MoveFocus(int step);
    bool OnKeyDown(WPARAM key);

    HWND m_frame = nullptr;
    RibbonScheme m_scheme = RibbonScheme::DarkGray();
    HFONT m_font = nullptr;
    HotButton m_back;
    HWND m_returnFocus = nullptr;
    std::vector<std::unique_ptr<Command>> m_commands;
};

} // namespace kit
