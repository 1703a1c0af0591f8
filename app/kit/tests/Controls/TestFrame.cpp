/*
 * Creates the test window and implements the search and text helpers. Create registers the window
 * class and then creates a visible overlapped window. WindowProc records WM_COMMAND ids, skipping
 * those the m_states table marks disabled, and also records messages in the WM_APP to 0xBFFF
 * range. Query hands out a callback that answers command states from the same table.
 * FindVisibleChild and FindChildren share Collect, which gets its Search through EnumChildWindows;
 * that call also walks grandchildren, so matches at any depth are found.
 */
#include "TestFrame.h"

namespace {

const wchar_t kClassName[] = L"QbTestFrame";

// Search carries the query into Collect through the LPARAM and carries the matches back out.
struct Search {
    UINT id;
    bool visibleOnly;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM lParam)
{
    Search& search = *reinterpret_cast<Search*>(lParam);
    // GetDlgCtrlID returns an int, so it is cast for the comparison; returning TRUE keeps the
    // enumeration going, so every match is gathered.
    if (static_cast<UINT>(GetDlgCtrlID(window)) == search.id && (!search.visibleOnly || IsWindowVisible(window)))
        search.found.push_back(window);
    return TRUE;
}

} // namespace

bool TestFrame::Create(int width, int height)
{
    return RegisterWindowClass(kClassName, CS_DBLCLKS, GetSysColorBrush(COLOR_BTNFACE))
        && Wnd::Create(kClassName, L"Test frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0,
            RECT { 0, 0, width, height }, nullptr, 0);
}

kit::CommandQuery TestFrame::Query()
{
    // The callback captures this, so it is only valid while the frame lives; fields of ids missing
    // from the table keep their incoming values, but answered is always set.
    return [this](kit::CmdState& state) {
        auto it = m_states.find(state.id);
        if (it != m_states.end()) {
            state.enabled = it->second.enabled;
            state.checked = it->second.checked;
        }
        state.answered = true;
    };
}

LRESULT TestFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        UINT id = LOWORD(wParam);
        auto it = m_states.find(id);
        // A command is recorded unless the table lists it as disabled, and it is never passed on
        // to Default.
        if (it == m_states.end() || it->second.enabled)
            commands.push_back(id);
        return 0;
    }
    if (message == WM_SIZE && onSize)
        onSize();
    // These are recorded and still go on to Default.
    if (message >= WM_APP && message <= 0xBFFF)
        messages.push_back(Message { message, wParam, lParam });
    return Default(message, wParam, lParam);
}

void Pump()
{
    MSG msg;
    // Messages posted while this loop dispatches are also handled, because the loop only stops
    // once the queue is empty.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

HWND FindVisibleChild(HWND root, UINT id)
{
    Search search { id, true, {} };
    EnumChildWindows(root, Collect, reinterpret_cast<LPARAM>(&search));
    return search.found.empty() ? nullptr : search.found.front();
}

std::vector<HWND> FindChildren(HWND root, UINT id)
{
    Search search { id, false, {} };
    EnumChildWindows(root, Collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window)
{
    // Text longer than 511 characters is cut, so that the terminator still fits.
    wchar_t text[512] = L"";
    SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}
