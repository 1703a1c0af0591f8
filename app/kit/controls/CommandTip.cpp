/*
 * Lays out, sizes and paints a command tooltip on top of the system tooltip control. WrapTipText
 * and LayoutCommandTip are pure: given a measuring function, they produce lines, tops and a client
 * size without a window. Prepare measures with a DC of the control, stores the result in m_layout
 * and returns a flat text that only tells the control whether a tip exists. The subclassed
 * WindowProc then forces each resize to m_layout.size through FitWindow and draws m_layout in
 * Paint. Metrics and Paint take the same scaled padding and the regular font's height as line
 * step, so the drawing fits the computed size.
 */
#include "kit/controls/CommandTip.h"

#include "kit/app/Dpi.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>

namespace kit {
namespace {

    // Sizes at 96 DPI.
    const int kPadding = 2;
    const int kMaxWidth = 180;
    const UINT kShowDelayMs = 900;
    const int kGap = 2;

    // The words of a text for comparing: lower case, without an ellipsis or
    // a full stop at the end and without blanks at either end.
    std::wstring Comparable(const std::wstring& text)
    {
        std::wstring result;
        for (wchar_t c : text)
            result += static_cast<wchar_t>(towlower(c));
        // Trailing blanks, full stops and ellipsis characters are stripped in any mix, so "Open
        // file..." and "open file" compare equal; leading blanks go next.
        while (!result.empty() && (result.back() == L' ' || result.back() == L'.' || result.back() == L'\x2026'))
            result.pop_back();
        const size_t first = result.find_first_not_of(L' ');
        return first == std::wstring::npos ? std::wstring() : result.substr(first);
    }

    void WrapParagraph(
        const std::wstring& paragraph, int maxWidth, const TipTextWidth& width, std::vector<std::wstring>& lines)
    {
        std::wstring line;
        size_t start = 0;
        while (start < paragraph.size()) {
            // Words are split on single spaces; runs of spaces give empty words, which are
            // skipped.
            size_t end = paragraph.find(L' ', start);
            if (end == std::wstring::npos)
                end = paragraph.size();
            const std::wstring word = paragraph.substr(start, end - start);
            start = end + 1;
            if (word.empty())
                continue;
            const std::wstring longer = line.empty() ? word : line + L" " + word;
            // The first word of a line is always taken, so a word wider than maxWidth stands alone
            // and widens the tip.
            if (line.empty() || width(longer, false) <= maxWidth) {
                line = longer;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        if (!line.empty())
            lines.push_back(line);
    }

} // namespace

std::vector<std::wstring> WrapTipText(const std::wstring& text, int maxWidth, const TipTextWidth& width)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    // The <= lets empty text, or text ending in a newline, run one last empty paragraph. An empty
    // paragraph adds no line, so blank lines do not survive.
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring paragraph = text.substr(start, end - start);
        // Drops the carriage return of a CRLF pair.
        if (!paragraph.empty() && paragraph.back() == L'\r')
            paragraph.pop_back();
        WrapParagraph(paragraph, maxWidth, width, lines);
        start = end + 1;
    }
    return lines;
}

CommandTipLayout LayoutCommandTip(const std::wstring& title, const std::wstring& description,
    const CommandTipMetrics& metrics, const TipTextWidth& width)
{
    CommandTipLayout layout;
    layout.title = title;
    // A description that only repeats the title is left out entirely, and the title alone makes
    // the tip.
    if (Comparable(description) != Comparable(title))
        layout.lines = WrapTipText(description, metrics.maxWidth, width);
    // With nothing to show, size stays 0 x 0, which WindowProc takes as no size to impose.
    if (layout.title.empty() && layout.lines.empty())
        return layout;
    int textWidth = layout.title.empty() ? 0 : width(layout.title, true);
    for (const std::wstring& line : layout.lines)
        textWidth = std::max(textWidth, width(line, false));
    // With padding 2, title height 13, gap 2 and two lines of 13, titleTop is 2, linesTop is 17
    // and height is 17 + 26 + 2 = 45. The width is the widest text plus 4.
    int height = metrics.padding;
    if (!layout.title.empty()) {
        layout.titleTop = height;
        height += metrics.titleHeight;
        if (!layout.lines.empty())
            height += metrics.gap;
    }
    layout.linesTop = height;
    height += static_cast<int>(layout.lines.size()) * metrics.lineHeight + metrics.padding;
    layout.size = SIZE { textWidth + 2 * metrics.padding, height };
    return layout;
}

bool CommandTip::Create(HWND owner)
{
    // TTS_NOPREFIX keeps ampersands in captions as plain text, and TTS_ALWAYSTIP shows tips even
    // while the owner is inactive.
    const HWND tooltip
        = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
    if (tooltip == nullptr)
        return false;
    m_maxWidth = Dpi::Scale(kMaxWidth);
    // The width limit is scaled once here; Metrics hands the same value to the wrapping.
    SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, m_maxWidth);
    SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, kShowDelayMs);
    if (!Subclass(tooltip)) {
        DestroyWindow(tooltip);
        return false;
    }
    // Starts from the font the control already uses; SetFont falls back to the regular font when
    // that is null.
    m_font = reinterpret_cast<HFONT>(Send(WM_GETFONT));
    SetFont(m_font);
    return true;
}

void CommandTip::SetFont(HFONT font)
{
    m_font = font ? font : Dpi::RegularFont();
    m_boldFont = Dpi::CreateBoldFont(m_font);
}

CommandTipMetrics CommandTip::Metrics() const
{
    CommandTipMetrics metrics;
    metrics.maxWidth = m_maxWidth;
    metrics.padding = Dpi::Scale(kPadding);
    metrics.gap = Dpi::Scale(kGap);
    HDC dc = GetDC(Hwnd());
    TEXTMETRICW text {};
    HGDIOBJ old = SelectObject(dc, m_font);
    GetTextMetricsW(dc, &text);
    metrics.lineHeight = text.tmHeight;
    // Falls back to the regular font when no bold font exists, as Paint and Prepare do.
    SelectObject(dc, m_boldFont ? static_cast<HFONT>(m_boldFont.Get()) : m_font);
    GetTextMetricsW(dc, &text);
    metrics.titleHeight = text.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(Hwnd(), dc);
    return metrics;
}

const wchar_t* CommandTip::Prepare(const std::wstring& title, const std::wstring& description)
{
    HDC dc = GetDC(Hwnd());
    HGDIOBJ old = SelectObject(dc, m_font);
    // Each measurement selects its own font, so title and lines can be measured in any order on
    // one DC.
    const TipTextWidth width = [&](const std::wstring& text, bool bold) {
        SelectObject(dc, bold && m_boldFont ? static_cast<HFONT>(m_boldFont.Get()) : m_font);
        SIZE size {};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    // Metrics gets its own DC; this one only serves the width callback.
    m_layout = LayoutCommandTip(title, description, Metrics(), width);
    SelectObject(dc, old);
    ReleaseDC(Hwnd(), dc);
    // The control only needs a text to decide that there is a tip: what it
    // would draw is never drawn.
    m_text = m_layout.title;
    // Joins the title and lines with single spaces. The string lives in m_text, so the returned
    // pointer stays valid until the next Prepare.
    for (const std::wstring& line : m_layout.lines)
        m_text += (m_text.empty() ? L"" : L" ") + line;
    return m_text.c_str();
}

void CommandTip::FitWindow(WINDOWPOS& position) const
{
    RECT frame { 0, 0, m_layout.size.cx, m_layout.size.cy };
    // Turns the client size into a window size using the control's own border styles.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(Hwnd(), GWL_STYLE)), FALSE,
        static_cast<DWORD>(GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE)));
    position.cx = frame.right - frame.left;
    position.cy = frame.bottom - frame.top;
    POINT topLeft { position.x, position.y };
    // Without a move the tip stays where it is, so its current corner is the one checked.
    if (position.flags & SWP_NOMOVE) {
        RECT now {};
        GetWindowRect(Hwnd(), &now);
        topLeft = POINT { now.left, now.top };
    }
    // The control placed the tip for its own size: the whole tip stays on the screen.
    MONITORINFO monitor {};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromPoint(topLeft, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT& work = monitor.rcWork;
    POINT fitted = topLeft;
    // Pulls the tip left to end at the work area's right edge, never past its left edge: with a
    // right edge of 1920, a 100-px tip at x 1850 moves to 1820.
    if (fitted.x + position.cx > work.right)
        fitted.x = std::max(work.left, work.right - position.cx);
    if (fitted.y + position.cy > work.bottom)
        fitted.y = std::max(work.top, work.bottom - position.cy);
    if (fitted.x != topLeft.x || fitted.y != topLeft.y) {
        position.x = fitted.x;
        position.y = fitted.y;
        // Clears the no-move flag so the corrected position is applied.
        position.flags &= ~static_cast<UINT>(SWP_NOMOVE);
    }
}

void CommandTip::Paint(HDC dc) const
{
    RECT client = ClientRect();
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    const int padding = Dpi::Scale(kPadding);
    // Draws the title in bold when a bold font exists, in the regular font otherwise.
    HGDIOBJ old = SelectObject(dc, m_boldFont ? static_cast<HFONT>(m_boldFont.Get()) : m_font);
    if (!m_layout.title.empty())
        TextOutW(dc, padding, m_layout.titleTop, m_layout.title.c_str(), static_cast<int>(m_layout.title.size()));
    SelectObject(dc, m_font);
    TEXTMETRICW text {};
    GetTextMetricsW(dc, &text);
    int top = m_layout.linesTop;
    for (const std::wstring& line : m_layout.lines) {
        TextOutW(dc, padding, top, line.c_str(), static_cast<int>(line.size()));
        // Steps by the regular font's height, the value Metrics used as lineHeight.
        top += text.tmHeight;
    }
    SelectObject(dc, old);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

LRESULT CommandTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
        SetFont(reinterpret_cast<HFONT>(wParam));
        // Falls through to Default so the control keeps the font too.
        break;
    case WM_WINDOWPOSCHANGING: {
        auto& position = *reinterpret_cast<WINDOWPOS*>(lParam);
        // Only size changes are adjusted, and only once a layout with a size exists.
        if (!(position.flags & SWP_NOSIZE) && m_layout.size.cx > 0)
            FitWindow(position);
        break;
    }
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        Paint(dc);
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        // Draws into the DC the sender passes, the same way as WM_PAINT.
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit
