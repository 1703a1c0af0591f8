/*
 * Holds replaceable functions for shell execution and the notification icon in process-wide slots
 * under one mutex. The system calls are used when a slot is empty. Message boxes go through the
 * foundation's sink, with a per-thread owner window. AppTitle gives the default caption.
 */
#include "kit/app/Hooks.h"

#include "foundation/MessageSink.h"
#include "foundation/ModulePath.h"
#include "kit/app/ResourceChain.h"
#include "kit/frame/KitIds.h"

#include <mutex>
#include <vector>

namespace kit {

namespace {

    std::mutex g_hookLock;
    Hooks::ShellExecuteFunction g_shellExecute;
    Hooks::NotifyIconFunction g_notifyIcon;

    // The owner that kit::Hooks::ShowMessageBox hands to the default sink, which
    // the foundation's sink interface does not carry.
    thread_local HWND t_boxOwner = nullptr;

    // Returns the previous function so the caller can put it back. Passing an empty function
    // restores the system call.
    template <typename F> F Exchange(F& slot, F function)
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        F previous = std::move(slot);
        slot = std::move(function);
        return previous;
    }

    template <typename F> F Copy(const F& slot)
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        return slot;
    }

} // namespace

Hooks::ShellExecuteFunction Hooks::SetShellExecute(ShellExecuteFunction function)
{
    return Exchange(g_shellExecute, std::move(function));
}

Hooks::NotifyIconFunction Hooks::SetNotifyIcon(NotifyIconFunction function)
{
    return Exchange(g_notifyIcon, std::move(function));
}

BOOL Hooks::RunShellExecute(SHELLEXECUTEINFOW& info)
{
    // The hook is copied under the lock and called after the lock is released. So a hook may call
    // the setters itself without deadlock, and a replacement made meanwhile does not affect a call
    // already running.
    const ShellExecuteFunction function = Copy(g_shellExecute);
    return function ? function(info) : ::ShellExecuteExW(&info);
}

BOOL Hooks::RunNotifyIcon(DWORD message, NOTIFYICONDATAW& data)
{
    const NotifyIconFunction function = Copy(g_notifyIcon);
    return function ? function(message, data) : ::Shell_NotifyIconW(message, &data);
}

int Hooks::ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)
{
    // Saving and restoring the previous owner lets calls nest on one thread without losing the
    // outer call's owner.
    const HWND saved = t_boxOwner;
    t_boxOwner = owner;
    const int answer = ::ShowMessageBox(text, caption.empty() ? AppTitle() : caption, type);
    t_boxOwner = saved;
    return answer;
}

void Hooks::InstallDefaultMessageBoxSink()
{
    SetAppMessageBoxSink([](const std::wstring& text, const std::wstring& caption, UINT type) {
        // When ShowMessageBox set no owner, the box belongs to this thread's active window.
        const HWND owner = t_boxOwner ? t_boxOwner : ::GetActiveWindow();
        return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
    });
}

std::wstring Hooks::AppTitle()
{
    std::wstring title = ResourceChain::String(kIdStrAppTitle);
    if (!title.empty())
        return title;
    title = GetModulePath();
    if (title.empty())
        return title;
    // Both separators are handled: "C:\dir\tool.exe" becomes "tool.exe" and then "tool".
    const size_t slash = title.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        title.erase(0, slash + 1);
    const size_t dot = title.rfind(L'.');
    if (dot != std::wstring::npos)
        title.erase(dot);
    return title;
}

} // namespace kit
