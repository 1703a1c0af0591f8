#pragma once
// Replaceable calls to the shell and to message boxes, so that in-process
// tests record them instead of opening a box, a browser or a tray icon.
//
// Message boxes go through foundation's one message-box sink
// (foundation/MessageSink.h): a test installs its recorder there with
// SetAppMessageBoxSink. The kit's default sink (InstallDefaultMessageBoxSink,
// done by kit::App) shows a real box owned by the window ShowMessageBox was
// given, or by the thread's active window.
#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>

namespace kit {

class Hooks {
public:
    using ShellExecuteFunction = std::function<BOOL(SHELLEXECUTEINFOW& info)>;
    using NotifyIconFunction = std::function<BOOL(DWORD message, NOTIFYICONDATAW& data)>;

    // Each setter returns the function it replaces; an empty one restores the
    // system call.
    static ShellExecuteFunction SetShellExecute(ShellExecuteFunction function);
    static NotifyIconFunction SetNotifyIcon(NotifyIconFunction function);

    // ShellExecuteExW and Shell_NotifyIconW through the current hook.
    static BOOL RunShellExecute(SHELLEXECUTEINFOW& info);
    static BOOL RunNotifyIcon(DWORD message, NOTIFYICONDATAW& data);

    // A message box through foundation's sink; an empty caption is the
    // application's title. Returns the button pressed (or the sink's answer).
    static int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
    // Installs the kit's default sink (a real, owned box).
    static void InstallDefaultMessageBoxSink();

    // The application's title: the string with id kIdStrAppTitle from the
    // resource chain, else the program's file name without extension.
    static std::wstring AppTitle();
};

} // namespace kit
