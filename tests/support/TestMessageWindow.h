#pragma once
// A message-only window on the test thread that stands in for the main window
// of the program: it records the private messages (WM_USER and above) that
// workers send it, and runs a per-message handler while the sender waits, so
// a test can copy a payload that is valid only during the send.
#include <windows.h>

#include <functional>
#include <map>
#include <vector>

class CTestMessageWindow {
public:
    struct SReceived {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

    CTestMessageWindow();
    ~CTestMessageWindow();
    CTestMessageWindow(const CTestMessageWindow&) = delete;
    CTestMessageWindow& operator=(const CTestMessageWindow&) = delete;

    HWND Handle() const { return m_window; }
    void OnMessage(UINT message, Handler handler) { m_handlers[message] = std::move(handler); }

    size_t Count(UINT message) const;
    size_t CountAll() const { return m_received.size(); }
    const std::vector<SReceived>& Received() const { return m_received; }
    void Clear() { m_received.clear(); }

    // Pumps this thread's messages until `count` messages of that kind have
    // arrived or the time-out has passed.
    bool WaitForMessage(UINT message, DWORD timeoutMs = 10000, size_t count = 1);
    // Dispatches what is pending now, sent messages included; for "nothing
    // arrived" checks once the sender has ended.
    void Pump();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    std::vector<SReceived> m_received;
    std::map<UINT, Handler> m_handlers;
};
