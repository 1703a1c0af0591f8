/*
 * Hosts the WebBrowser control inside a kit::View. Create builds the view window and then the
 * browser host, WM_SIZE keeps the browser over the client area, and WM_DESTROY or the destructor
 * tears the host down. Copy, cut and paste are mapped to MSHTML commands and sent, like print, to
 * the document's IOleCommandTarget, which is fetched and released on every call. Keyboard messages
 * pass through the view, the enclosing frames and the browser in an order that lets Tab move
 * through a page's links first.
 */
#include "views/html/QlbHtmlView.h"

#include "foundation/Log.h"
#include "kit/frame/FrameWnd.h"
#include "res/resource.h"

#include <docobj.h>

namespace {

// {DE4BA900-59CA-11CF-9592-444553540000}: the MSHTML command group (MinGW's libraries lack it).
const GUID kCmdGroupMshtml = { 0xDE4BA900, 0x59CA, 0x11CF, { 0x95, 0x92, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00 } };
const DWORD kIdmCopy = 15;
const DWORD kIdmCut = 16;
const DWORD kIdmPaste = 26;

// Maps the edit command ids to MSHTML command ids; 0 marks a command this view does not send to
// the document.
DWORD MshtmlCommand(UINT id)
{
    switch (id) {
    case ID_EDIT_COPY:
        return kIdmCopy;
    case ID_EDIT_CUT:
        return kIdmCut;
    case ID_EDIT_PASTE:
        return kIdmPaste;
    default:
        return 0;
    }
}

// The document's command target, AddRef'd; null without one.
IOleCommandTarget* CommandTargetOf(IDispatch* document)
{
    IOleCommandTarget* target = nullptr;
    if (document == nullptr
        || FAILED(document->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target))))
        return nullptr;
    return target;
}

} // namespace

CQlbHtmlView::~CQlbHtmlView() { m_host.Destroy(); }

bool CQlbHtmlView::Create(HWND parent, const RECT& rect, UINT id, kit::Document* document, DWORD style, DWORD exStyle)
{
    if (!CreateView(parent, rect, id, document, style, exStyle))
        return false;
    const RECT client = ClientRect();
    if (!m_host.Create(Hwnd(), client, this)) {
        // The page stays blank, as where the browser yields no document.
        GetAppLog().Write(LOG_ERR, L"Quellbrook", L"the browser of page %u could not be created", id);
        return true;
    }
    if (HWND browser = m_host.Window())
        SetWindowLongPtrW(browser, GWLP_ID, ID_FIRST_PANE);
    ResizeBrowser();
    return true;
}

HRESULT CQlbHtmlView::Navigate(
    const std::wstring& url, DWORD flags, const std::wstring& targetFrame, const std::wstring& headers)
{
    return m_host.Navigate(url, flags, targetFrame, headers);
}

bool CQlbHtmlView::PreTranslateMessage(MSG& msg)
{
    if (View::PreTranslateMessage(msg))
        return true;
    // Tab and Shift+Tab walk the page's own links first; past the last one
    // the browser leaves the key to the frame, which moves the focus on.
    const bool tab = msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0
        && GetKeyState(VK_MENU) >= 0;
    if (tab && m_host.TranslateAccelerator(&msg) == S_OK)
        return true;
    // Walks every ancestor that is a kit::FrameWnd, innermost first, and stops at the first one
    // that takes the message.
    for (HWND window = GetParent(Hwnd()); window != nullptr; window = GetParent(window)) {
        if (auto* frame = dynamic_cast<kit::FrameWnd*>(kit::Wnd::FromHandle(window))) {
            if (frame->PreTranslateMessage(msg))
                return true;
        }
    }
    // Tab was already offered to the browser above, so only other keys reach its accelerators
    // here.
    return !tab && m_host.TranslateAccelerator(&msg) == S_OK;
}

bool CQlbHtmlView::OnCommand(UINT id)
{
    // Returns false only for ids this view does not route; a routed command counts as handled even
    // without a document or command target.
    if (id != ID_FILE_PRINT && MshtmlCommand(id) == 0)
        return false;
    IDispatch* document = GetHtmlDocument();
    if (IOleCommandTarget* target = CommandTargetOf(document)) {
        if (id == ID_FILE_PRINT)
            target->Exec(nullptr, OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
        else
            target->Exec(&kCmdGroupMshtml, MshtmlCommand(id), OLECMDEXECOPT_DONTPROMPTUSER, nullptr, nullptr);
        target->Release();
    }
    // GetHtmlDocument AddRefs, so the document is released on every path, after the command target
    // taken from it.
    if (document != nullptr)
        document->Release();
    return true;
}

bool CQlbHtmlView::OnUpdateCommand(kit::CmdState& state)
{
    if (state.id == ID_FILE_PRINT) {
        // Print stays enabled even when there is no document to print.
        state.Enable(true);
        return true;
    }
    const DWORD command = MshtmlCommand(state.id);
    if (command == 0)
        return false;
    bool enabled = false;
    IDispatch* document = GetHtmlDocument();
    if (IOleCommandTarget* target = CommandTargetOf(document)) {
        OLECMD query = { command, 0 };
        // The command is enabled only when QueryStatus succeeds and sets OLECMDF_ENABLED; any
        // failure leaves it disabled.
        enabled = SUCCEEDED(target->QueryStatus(&kCmdGroupMshtml, 1, &query, nullptr))
            && (query.cmdf & OLECMDF_ENABLED) != 0;
        target->Release();
    }
    if (document != nullptr)
        document->Release();
    state.Enable(enabled);
    return true;
}

void CQlbHtmlView::OnStatusTextChange(const std::wstring& text)
{
    if (kit::FrameWnd* frame = GetParentFrame())
        frame->SetMessageText(text);
}

LRESULT CQlbHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        // The base view handles WM_SIZE before the browser is moved over the new client area, and
        // the base's result is returned.
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        ResizeBrowser();
        return result;
    }
    case WM_DESTROY:
        // The host is destroyed before the base handles WM_DESTROY; the destructor calls Destroy
        // as well.
        m_host.Destroy();
        break;
    default:
        break;
    }
    return View::WindowProc(message, wParam, lParam);
}

void CQlbHtmlView::ResizeBrowser()
{
    HWND browser = m_host.Window();
    if (browser == nullptr)
        return;
    RECT rect = ClientRect();
    // AdjustWindowRectEx grows the client rectangle by the WS_EX_CLIENTEDGE border for the
    // browser's style, so that border falls outside the view's client area.
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongPtrW(browser, GWL_STYLE)), FALSE, WS_EX_CLIENTEDGE);
    m_host.SetRect(rect);
    SetWindowPos(browser, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        SWP_NOACTIVATE | SWP_NOZORDER);
}
