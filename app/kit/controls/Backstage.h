#pragma once
// The panel the ribbon's system button opens: it covers the frame's client
// area and lists a few commands (one of them may stand on a bottom bar).
// A command button has its command id as window id and its caption as text;
// pressing it closes the panel and sends the command to the frame. Escape
// or the back button closes it without a command.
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

    // Covers the frame's client area with the commands' current states.
    void Show(const CommandQuery& query);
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

    HWND m_frame = nullptr;
    RibbonScheme m_scheme = RibbonScheme::DarkGray();
    HFONT m_font = nullptr;
    HotButton m_back;
    std::vector<std::unique_ptr<Command>> m_commands;
};

} // namespace kit
