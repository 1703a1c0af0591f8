#pragma once
// A static text that looks and acts like a link: blue, underlined, a hand
// cursor. A click only raises onClick with the address: opening it is the
// owner's business (its rule for addresses), never a shell call of its own.
#include "kit/window/Gdi.h"
#include "kit/window/Wnd.h"

#include <windows.h>

#include <functional>
#include <string>

namespace kit {

class HyperlinkStatic : public Wnd {
public:
    static constexpr COLORREF kLinkColour = RGB(0, 0, 255);

    // A new static, or a dialog's static taken over (Subclass).
    bool Create(HWND parent, UINT id, const std::wstring& text, const RECT& rect);
    bool Attach(HWND staticControl) { return Subclass(staticControl); }

    // The address; while none is set, the text is the address.
    void SetUrl(const std::wstring& url) { m_url = url; }
    std::wstring Url() const { return m_url.empty() ? GetText() : m_url; }

    std::function<void(const std::wstring& url)> onClick;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);

    std::wstring m_url;
    HFONT m_fontOf = nullptr; // the font m_underlined was made from
    ScopedFont m_underlined;
};

} // namespace kit
