// A small program with what the end-to-end driver has to handle in the real
// program: a frame with a status bar and a button, a modal dialog, a message
// box and a property sheet. Its argument is a key below HKEY_CURRENT_USER: the
// status bar starts with its value "Greeting" (else "Ready"), and the outcome of
// each dialog is written there ("Dialog", "MessageBox", "Sheet") and shown in
// the status bar. Closing the frame ends the program with TESTWINDOW_EXIT_CODE.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include "TestWindowIds.h"

#include <string>

namespace {

// Class name by which tests wait for the frame.
const wchar_t kClassName[] = L"QlbE2eTestWindow";
// Must equal the driver's kDialogIdProperty, which FindDialog reads.
const wchar_t kDialogIdProperty[] = L"QbDlgId";

// Set once in wWinMain, before the frame exists; g_status is set in WM_CREATE and written by
// Record.
HINSTANCE g_instance = nullptr;
HWND g_status = nullptr;
std::wstring g_keyPath;

// Stores value under the name in the key at g_keyPath, creating the key when needed, and shows
// name and value in the status bar even without a key path or when the registry write fails.
void Record(const wchar_t* name, const std::wstring& value)
{
    HKEY key = nullptr;
    if (!g_keyPath.empty()
        && RegCreateKeyExW(HKEY_CURRENT_USER, g_keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
            == ERROR_SUCCESS) {
        // The size counts the terminating null; OK is stored as 6 bytes, three wide characters.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    SetWindowTextW(g_status, (std::wstring(name) + L": " + value).c_str());
}

std::wstring Greeting()
{
    wchar_t text[256] = {};
    // One character of the zeroed buffer is kept out of reach, so the text stays null-terminated.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    // No key path, no value, another type or a value too long for the buffer all fall back to
    // Ready.
    if (g_keyPath.empty()
        || RegGetValueW(HKEY_CURRENT_USER, g_keyPath.c_str(), L"Greeting", RRF_RT_REG_SZ, nullptr, text, &size)
            != ERROR_SUCCESS)
        return L"Ready";
    return text;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // The property holds the dialog's resource id; returning TRUE lets the system give the
        // default focus.
        SetPropW(dialog, kDialogIdProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(IDD_TESTWINDOW_DIALOG)));
        return TRUE;
    case WM_COMMAND:
        // Only OK and Cancel end the dialog; the close box sends IDCANCEL, which is recorded as
        // Cancel.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    case WM_DESTROY:
        // Properties have to be removed before the window is gone, so it is done here.
        RemovePropW(dialog, kDialogIdProperty);
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetPropW(page, kDialogIdProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(IDD_TESTWINDOW_PAGE)));
        return TRUE;
    case WM_NOTIFY:
        // Apply is recorded when the sheet accepts the page; the page's check box decides which
        // text.
        if (reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY) {
            Record(L"Sheet", IsDlgButtonChecked(page, IDC_TESTWINDOW_PAGE_CHECK) ? L"applied, checked" : L"applied");
            // A dialog procedure answers a notification through DWLP_MSGRESULT, not through its
            // return value; PSNRET_NOERROR lets the sheet close.
            SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        RemovePropW(page, kDialogIdProperty);
        break;
    }
    return FALSE;
}

void ShowSheet(HWND owner)
{
    PROPSHEETPAGEW page = {};
    page.dwSize = sizeof(page);
    page.hInstance = g_instance;
    page.pszTemplate = MAKEINTRESOURCEW(IDD_TESTWINDOW_PAGE);
    page.pfnDlgProc = PageProc;
    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof(header);
    // PSH_NOAPPLYNOW removes the Apply button, so only OK applies the page.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    header.hwndParent = owner;
    header.hInstance = g_instance;
    header.pszCaption = L"Test sheet";
    header.nPages = 1;
    header.ppsp = &page;
    // PropertySheetW gives a positive value when changes were saved and 0 when closed without
    // them; -1 for an error is also recorded as cancelled.
    if (PropertySheetW(&header) <= 0)
        Record(L"Sheet", L"cancelled");
}

void OnCommand(HWND frame, UINT id)
{
    switch (id) {
    case IDC_TESTWINDOW_DIALOG_BUTTON: {
        // Modal: this handler returns only when the dialog ends, so the driver must post the
        // command that reaches it.
        const INT_PTR result
            = DialogBoxParamW(g_instance, MAKEINTRESOURCEW(IDD_TESTWINDOW_DIALOG), frame, DialogProc, 0);
        Record(L"Dialog", result == IDOK ? L"OK" : L"Cancel");
        break;
    }
    case ID_TESTWINDOW_MESSAGEBOX: {
        // The message box window gets no QbDlgId property, which is how FindMessageBox tells it
        // from the dialog.
        const int result = MessageBoxW(frame, L"The test window says hello.", L"Test window", MB_OKCANCEL);
        Record(L"MessageBox", result == IDOK ? L"OK" : L"Cancel");
        break;
    }
    case ID_TESTWINDOW_SHEET:
        ShowSheet(frame);
        break;
    }
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        CreateWindowExW(0, L"BUTTON", L"Dialog...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 120, 28, frame,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TESTWINDOW_DIALOG_BUTTON)), g_instance, nullptr);
        g_status = CreateWindowExW(0, STATUSCLASSNAMEW, Greeting().c_str(), WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0,
            0, 0, 0, frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TESTWINDOW_STATUS)), g_instance, nullptr);
        return 0;
    case WM_SIZE:
        // A status bar places itself along the parent's bottom edge when it receives WM_SIZE.
        SendMessageW(g_status, WM_SIZE, 0, 0);
        return 0;
    case WM_COMMAND:
        OnCommand(frame, LOWORD(wParam));
        return 0;
    case WM_DESTROY:
        // The exit code travels as the WM_QUIT wParam that wWinMain returns.
        PostQuitMessage(TESTWINDOW_EXIT_CODE);
        return 0;
    }
    return DefWindowProcW(frame, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand)
{
    g_instance = instance;
    // The whole command line is the key path; an empty line leaves Record and Greeting without a
    // key.
    g_keyPath = commandLine != nullptr ? commandLine : L"";
    INITCOMMONCONTROLSEX controls = { sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES };
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = FrameProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index plus one, as a class background brush requires.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass))
        return 1;
    HWND frame = CreateWindowExW(0, kClassName, L"End-to-end test window", WS_OVERLAPPEDWINDOW, 40, 40, 480, 320,
        nullptr, nullptr, instance, nullptr);
    if (frame == nullptr)
        return 2;
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);

    MSG msg;
    // GetMessageW returns -1 on error, which ends the loop as well.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
