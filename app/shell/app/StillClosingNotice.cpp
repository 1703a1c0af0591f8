/*
 * Implements the notice that CSingleInstance::Check drives while it waits. Show creates the
 * modeless dialog and brings it forward, Pump drains the thread's message queue and answers
 * whether the user pressed Cancel, Close destroys the window, and ReportNotEnded shows an error
 * box with no owner window. The destructor calls Close, so the window never outlives the notice.
 */
#include "shell/app/StillClosingNotice.h"

#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"

CStillClosingNotice::CWindow::CWindow()
    : kit::Dialog(IDD_STILL_CLOSING)
{
}

void CStillClosingNotice::CWindow::OnCancel()
{
    // "Do not wait", Escape and the close box.
    m_bGivenUp = true;
}

CStillClosingNotice::~CStillClosingNotice() { Close(); }

void CStillClosingNotice::Show()
{
    // A second Show does nothing. A failed creation leaves no window, so Pump then never reports
    // giving up.
    if (m_window.IsWindow() || !m_window.CreateModeless(nullptr))
        return;
    ShowWindow(m_window.Hwnd(), SW_SHOWNORMAL);
    SetForegroundWindow(m_window.Hwnd());
}

bool CStillClosingNotice::Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Nobody is left to wait for: the start ends, and the quit stays asked for.
            PostQuitMessage(static_cast<int>(message.wParam));
            return true;
        }
        // Messages for the dialog go through IsDialogMessageW, so Tab moves the focus and Escape
        // reaches OnCancel.
        if (m_window.IsWindow() && IsDialogMessageW(m_window.Hwnd(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return m_window.m_bGivenUp;
}

void CStillClosingNotice::Close()
{
    if (m_window.IsWindow())
        m_window.Destroy();
}

void CStillClosingNotice::ReportNotEnded()
{
    kit::Hooks::ShowMessageBox(
        nullptr, kit::ResourceChain::String(IDS_EARLIER_NOT_ENDED), std::wstring(), MB_OK | MB_ICONERROR);
}
