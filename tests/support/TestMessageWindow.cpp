/*
 * Records messages from WM_USER upward that reach a hidden message-only window, and lets tests
 * wait for them or answer them through handlers. The constructor passes this as the create
 * parameter. WindowProc stores it at WM_NCCREATE, appends each such message to m_received and
 * calls the matching handler. WaitForMessage polls Count through WaitFor, which dispatches this
 * thread's messages.
 */
#include "TestMessageWindow.h"

#include "TestFixtures.h"

namespace {
const wchar_t kSinkClass[] = L"QlbTestMessageWindow";
}

CTestMessageWindow::CTestMessageWindow()
{
    // Registered once per process; if registration fails, no window is created and nothing is ever
    // recorded.
    static const bool registered = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kSinkClass;
        return RegisterClassExW(&wc) != 0;
    }();
    if (registered)
        m_window = CreateWindowExW(
            0, kSinkClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
}

CTestMessageWindow::~CTestMessageWindow()
{
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

size_t CTestMessageWindow::Count(UINT message) const
{
    size_t count = 0;
    for (const SReceived& received : m_received)
        count += received.message == message ? 1 : 0;
    return count;
}

bool CTestMessageWindow::WaitForMessage(UINT message, DWORD timeoutMs, size_t count)
{
    return WaitFor([&] { return Count(message) >= count; }, timeoutMs);
}

void CTestMessageWindow::Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK CTestMessageWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    CTestMessageWindow* self = reinterpret_cast<CTestMessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // Exceptions are caught because they must not cross the system's call into the window
    // procedure; such a message then answers 0.
    if (self != nullptr && message >= WM_USER) {
        try {
            self->m_received.push_back({ message, wParam, lParam });
            auto handler = self->m_handlers.find(message);
            if (handler != self->m_handlers.end())
                return handler->second(wParam, lParam);
        } catch (...) {
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
