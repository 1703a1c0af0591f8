#include "TestFrame.h"

namespace {

const wchar_t kClassName[] = L"QbTestFrame";

struct Search {
    UINT id;
    bool visibleOnly;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM lParam)
{
    Search& search = *reinterpret_cast<Search*>(lParam);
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
        if (it == m_states.end() || it->second.enabled)
            commands.push_back(id);
        return 0;
    }
    if (message == WM_SIZE && onSize)
        onSize();
    if (message >= WM_APP && message <= 0xBFFF)
        messages.push_back(Message { message, wParam, lParam });
    return Default(message, wParam, lParam);
}

void Pump()
{
    MSG msg;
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
    wchar_t text[512] = L"";
    SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

HICON SolidIcon(int size, COLORREF colour)
{
    HDC screen = GetDC(nullptr);
    HBITMAP colourBitmap = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, colourBitmap);
    RECT all { 0, 0, size, size };
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    SelectObject(dc, old);
    DeleteDC(dc);
    std::vector<BYTE> maskBits(static_cast<size_t>((size + 15) / 16 * 2 * size), 0); // all opaque
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO info { TRUE, 0, 0, mask, colourBitmap };
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colourBitmap);
    return icon;
}
