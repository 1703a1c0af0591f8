#include "shell/app/SingleInstance.h"

#include "foundation/Log.h"
#include "foundation/StrFormat.h"

#include <lmcons.h>

namespace {

const wchar_t kLogComponent[] = L"SingleInstance";
const DWORD kStopOnDestroyMs = 5000;

} // namespace

CSingleInstance::CSingleInstance(std::wstring eventName)
    : m_sName(std::move(eventName))
    , m_shared(std::make_shared<SShared>())
{
}

CSingleInstance::~CSingleInstance() { Stop(kStopOnDestroyMs); }

std::wstring CSingleInstance::EventName(const std::wstring& userName)
{
    if (userName.empty())
        return L"Local\\Quellbrook_39f2a7ec-d5f9-4c7a-94f4-3418ef5f0ad6";
    return FormatW(L"Local\\Quellbrook_%s_39f2a7ec-d5f9-4c7a-94f4-3418ef5f0ad6", userName.c_str());
}

std::wstring CSingleInstance::EventNameForThisUser()
{
    wchar_t user[128] = {};
    DWORD size = 128;
    if (!GetUserNameW(user, &size))
        user[0] = L'\0';
    return EventName(user);
}

CSingleInstance::ECheck CSingleInstance::Check(bool signal)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, m_sName.c_str());
    if (event == nullptr) {
        GetAppLog().Write(LOG_ERR, kLogComponent, L"CreateEvent failed: %lu", GetLastError());
        return ECheck::NoEvent;
    }
    const bool exists = GetLastError() == ERROR_ALREADY_EXISTS;
    m_shared->event.Reset(event);
    if (exists) {
        if (signal)
            SetEvent(event);
        return ECheck::Other;
    }
    m_bOwner = true;
    return ECheck::First;
}

bool CSingleInstance::StartWatcher(UINT message)
{
    if (!m_bOwner || m_watcher.IsRunning())
        return false;
    m_shared->stop = false;
    std::shared_ptr<SShared> shared = m_shared;
    return m_watcher.Start([shared, message]() -> unsigned {
        for (;;) {
            const DWORD result = WaitForSingleObject(shared->event.Get(), INFINITE);
            if (shared->stop)
                return 0;
            if (result == WAIT_FAILED) {
                // Waiting again would only fail again, at once and for ever.
                GetAppLog().Write(LOG_ERR, kLogComponent, L"wait failed: %lu", GetLastError());
                return 1;
            }
            if (result != WAIT_OBJECT_0)
                continue;
            const HWND target = shared->target;
            if (target != nullptr && IsWindow(target))
                PostMessageW(target, message, 0, 0);
        }
    });
}

bool CSingleInstance::Stop(DWORD timeoutMs)
{
    if (!m_watcher.IsRunning())
        return true;
    m_shared->stop = true;
    SetEvent(m_shared->event.Get());
    if (m_watcher.Join(timeoutMs))
        return true;
    GetAppLog().Write(LOG_ERR, kLogComponent, L"the watcher did not stop");
    return false;
}
