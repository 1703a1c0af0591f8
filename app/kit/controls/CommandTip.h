#pragma once
// The tooltip of a command's control: the command's caption as a bold title
// over its description, wrapped to a width. The system's tooltip control
// still decides when the tip shows and goes (the hover's delay, leaving,
// clicks); this object lays the tip out, sizes its window and paints it, so
// that the window always has the size of what it shows. (Wine's tooltip
// sizes a tip with a title for one layout and paints another: the last line
// of a two-line description fell off, and a band stood empty above the title.)
#include "kit/window/Gdi.h"
#include "kit/window/Wnd.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kit {

// The width of one line of text, title (bold) or description.
using TipTextWidth = std::function<int(const std::wstring& text, bool bold)>;

struct CommandTipMetrics {
    int maxWidth = 180; // of the description's lines; a longer word or title widens the tip
    int padding = 2; // around the text, inside the window
    int gap = 2; // between the title and the description
    int titleHeight = 13;
    int lineHeight = 13;
};

struct CommandTipLayout {
    std::wstring title; // empty: none
    std::vector<std::wstring> lines; // the description, wrapped
    SIZE size {}; // the window's client size; 0 x 0 when there is nothing to show
    // Top of the title and of the first description line, from the client's top.
    int titleTop = 0;
    int linesTop = 0;
};

// The words of text in lines of at most maxWidth (a word wider than that
// stands alone); line breaks in the text are kept.
std::vector<std::wstring> WrapTipText(const std::wstring& text, int maxWidth, const TipTextWidth& width);

// A description that only repeats the title (the same words, ignoring case,
// an ellipsis and the end's full stop) is left out.
CommandTipLayout LayoutCommandTip(const std::wstring& title, const std::wstring& description,
    const CommandTipMetrics& metrics, const TipTextWidth& width);

class CommandTip : public Wnd {
public:
    // Makes the tooltip control of the owner's commands and takes over its
    // layout, size and painting: tips at most 180 px wide (scaled), shown
    // after 0.9 s. Hwnd() is the control.
    bool Create(HWND owner);
    void SetFont(HFONT font);

    // For the tooltip's TTN_GETDISPINFOW: lays out the tip of a command and
    // returns the text to hand to the control (empty: no tip shows).
    const wchar_t* Prepare(const std::wstring& title, const std::wstring& description);

    const CommandTipLayout& Layout() const { return m_layout; }
    CommandTipMetrics Metrics() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc) const;
    // The window size for the layout's client size, kept inside the work area.
    void FitWindow(WINDOWPOS& position) const;

    int m_maxWidth = 0;
    HFONT m_font = nullptr;
    ScopedFont m_boldFont;
    CommandTipLayout m_layout;
    std::wstring m_text;
};

} // namespace kit
