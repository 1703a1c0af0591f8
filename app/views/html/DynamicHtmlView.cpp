/*
 * Runs a page view whose HTML the program generates. Refresh has the subclass build an XML
 * document, transforms it with the subclass's style sheet and decodes escaped UTF-8. Only when the
 * result differs from the stored content does it store it and navigate to the blank page. When
 * that load completes, OnDocumentComplete writes the stored content into the document. The view
 * also keeps Ctrl+F, Ctrl+N and Ctrl+P from the browser, hands out window.external only on the
 * blank page, and holds off redraw while resizing.
 */
#include "views/html/DynamicHtmlView.h"

#include "foundation/Log.h"
#include "foundation/StrFormat.h"
#include "views/html/ImpIDispatch.h"
#include "views/html/XMLMan.h"

#include <cwchar>

const wchar_t CDynamicHtmlView::kProductSitePrefix[] = L"https://www.quellbrook.example/";

HRESULT CPageKeyFilter::Filter(const MSG& message)
{
    // Only key-downs and Ctrl's key-up change the state; every other message passes through.
    if (message.message == WM_KEYDOWN) {
        if (message.wParam == VK_CONTROL) {
            m_bControlDown = true;
            // Ctrl itself, auto-repeat included, passes through and arms the check for the next
            // key.
            return S_FALSE;
        }
        if (m_bControlDown) {
            // The flag stays set after a swallowed key, so holding Ctrl and pressing F and then P
            // swallows both.
            if (message.wParam == 'F' || message.wParam == 'N' || message.wParam == 'P')
                return S_OK;
            // Any other key ends the Ctrl sequence, so a later F alone is not caught.
            m_bControlDown = false;
        }
        return S_FALSE;
    }
    if (message.message == WM_KEYUP && message.wParam == VK_CONTROL)
        m_bControlDown = false;
    return S_FALSE;
}

bool CDynamicHtmlView::CreatePage(HWND parent, const RECT& rect, UINT id, kit::Document* document)
{
    return Create(parent, rect, id, document, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, PageExStyle());
}

void CDynamicHtmlView::Refresh()
{
    // With refresh disabled, nothing is built, logged or navigated.
    if (!m_bRefreshEnabled)
        return;
    CXMLMan xml;
    CQlbResult result = BuildDocument(xml);
    std::wstring html;
    // The transform runs only when the document was built; either failure ends in the same logging
    // branch.
    if (result.m_bOk)
        result = xml.Transform(CXMLMan::StylePath(m_context.m_sStylesFolder, StyleSheet()), html);
    if (!result.m_bOk) {
        // The page keeps what it showed.
        GetAppLog().Write(LOG_ERR, L"Quellbrook", L"%s", result.GetText().c_str());
        return;
    }
    const std::wstring decoded = DecodeUtf8Escapes(html);
    // Equal content returns before navigating, so an unchanged page is not reloaded.
    if (decoded == m_sContent)
        return;
    SetContent(decoded);
    OnContentChanged();
    // Navigate comes last because OnDocumentComplete writes m_sContent, so the new content must
    // already be stored when the blank page finishes loading.
    Navigate(kit::kBlankPage);
}

std::wstring CDynamicHtmlView::DecodeUtf8Escapes(const std::wstring& text)
{
    // The value of the two hex digits at pos, or -1.
    auto byteAt = [&text](size_t pos) -> int {
        // Three characters are needed from pos, the % and two hex digits; a shorter tail or a
        // non-hex character gives -1.
        if (pos + 2 >= text.size() || text[pos] != L'%')
            return -1;
        int value = 0;
        for (size_t i = pos + 1; i <= pos + 2; ++i) {
            const wchar_t c = text[i];
            int digit;
            if (c >= L'0' && c <= L'9')
                digit = c - L'0';
            else if (c >= L'a' && c <= L'f')
                digit = c - L'a' + 10;
            else if (c >= L'A' && c <= L'F')
                digit = c - L'A' + 10;
            else
                return -1;
            value = value * 16 + digit;
        }
        return value;
    };
    auto continuation = [](int value) { return value >= 0x80 && value <= 0xBF; };

    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != L'%') {
            out += text[i++];
            continue;
        }
        const int lead = byteAt(i);
        // Leads 0xC0 and 0xC1 are excluded, because their two-byte forms can only encode values
        // below 0x80.
        if (lead >= 0xC2 && lead <= 0xDF) {
            const int second = byteAt(i + 3);
            if (continuation(second)) {
                // Example: %C3%A9 gives lead 0xC3 and second 0xA9, so ((0xC3 & 0x1F) << 6) | (0xA9
                // & 0x3F) = 0xC0 | 0x29 = 0xE9, one character for six input characters.
                out += static_cast<wchar_t>(((lead & 0x1F) << 6) | (second & 0x3F));
                i += 6;
                continue;
            }
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            const int second = byteAt(i + 3);
            const int third = byteAt(i + 6);
            if (continuation(second) && continuation(third)) {
                const int ch = ((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (third & 0x3F);
                // Values below 0x800 are overlong three-byte forms, and 0xD800 to 0xDFFF are
                // surrogate halves; both stay undecoded.
                if (ch >= 0x800 && (ch < 0xD800 || ch > 0xDFFF)) {
                    out += static_cast<wchar_t>(ch);
                    i += 9;
                    continue;
                }
            }
        }
        // An escape that is not decoded keeps its %, and the scan resumes right after it, so its
        // hex digits are copied as plain text.
        out += L'%';
        ++i;
    }
    return out;
}

bool CDynamicHtmlView::ShouldWriteContent(const std::wstring& url, const std::wstring& content)
{
    const size_t prefixLength = wcslen(kProductSitePrefix);
    // The prefix must match at the start of the address; a shorter address compares unequal.
    if (url.compare(0, prefixLength, kProductSitePrefix) == 0)
        return false;
    return content != L"ignore";
}

BOOL CDynamicHtmlView::WriteContent()
{
    IDispatch* document = GetHtmlDocument();
    // A null document gives FALSE from WriteContentTo, and the release below is then skipped.
    const BOOL written = WriteContentTo(document, m_sContent);
    if (document != nullptr)
        document->Release();
    return written;
}

BOOL CDynamicHtmlView::CallScript(const std::wstring& name, const std::vector<std::wstring>& args)
{
    IDispatch* document = GetHtmlDocument();
    const BOOL called = CallScriptOnDocument(document, name, args);
    if (document != nullptr)
        document->Release();
    return called;
}

BOOL CDynamicHtmlView::ChangeRating(int rating)
{
    // Ratings below 1 never reach the page; the rating goes to the page's changeRating as its
    // decimal text.
    if (rating < 1)
        return FALSE;
    return CallScript(L"changeRating", { FormatW(L"%i", rating) });
}

HRESULT CDynamicHtmlView::OnShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_OK; }

HRESULT CDynamicHtmlView::OnTranslateAccelerator(LPMSG message, const GUID*, DWORD)
{
    // A null message is reported to the browser as not handled.
    return message != nullptr ? m_keyFilter.Filter(*message) : S_FALSE;
}

HRESULT CDynamicHtmlView::OnGetExternal(IDispatch** external)
{
    if (external == nullptr)
        return E_POINTER;
    *external = nullptr;
    // Only the program's own content (written into "about:blank") may call the program.
    if (m_context.m_pBridge == nullptr || !kit::IsBlankPage(Host().LocationUrl().c_str()))
        return S_FALSE;
    *external = m_context.m_pBridge;
    (*external)->AddRef();
    return S_OK;
}

// Status text changes are ignored.
void CDynamicHtmlView::OnStatusTextChange(const std::wstring&) { }

void CDynamicHtmlView::OnDocumentComplete(const std::wstring& url)
{
    // Every completed navigation is checked, so product-site pages and the content "ignore" stay
    // as loaded.
    if (ShouldWriteContent(url, m_sContent))
        WriteContent();
}

LRESULT CDynamicHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SIZE)
        return CQlbHtmlView::WindowProc(message, wParam, lParam);
    // Without redrawing while the browser moves, then at once, so the page does not flicker.
    SendMessageW(Hwnd(), WM_SETREDRAW, FALSE, 0);
    const LRESULT result = CQlbHtmlView::WindowProc(message, wParam, lParam);
    SendMessageW(Hwnd(), WM_SETREDRAW, TRUE, 0);
    // The full redraw after the resize is forced only once the pane has been shown, so a pane that
    // was never shown does not repaint here.
    if (m_bActivated)
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
    return result;
}
