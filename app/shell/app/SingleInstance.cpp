#include "shell/app/SingleInstance.h"

#include "foundation/Log.h"
#include "foundation/StrFormat.h"

#include <lmcons.h>

namespace {

const wchar_t kLogComponent[] = L"SingleInstance";
const DWORD kStopOnDestroyMs = 5000;
// How often a waiting start looks whether the other instance has made its event.
const DWORD kEventPollMs = 50;

bool Acquired(DWORD wait) { return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED; }

} // namespace

CSingleInstance::CSingleInstance(std::wstring eventName)
    : m_sName(std::move(eventName))
    , m_shared(std::make_shared<SShared>())
{
}

CSingleInstance::~CSingleInstance()
{
    Stop(kStopOnDestroyMs);
    m_shared->event.Reset();
    if (m_bHoldsMutex)
        ReleaseMutex(m_running.Get());
}

std::wstring CSingleInstance::EventName(const std::wstring& userName)
{
    if (userName.empty())
        return L"Local\\Quellbrook_39f2a7ec-d5f9-4c7a-94f4-3418ef5f0ad6";
    return FormatW(L"Local\\Quellbrook_%s_39f2a7ec-d5f9-4c7a-94f4-3418ef5f0ad6", userName.c_str());
}

std::wstring CSingleInstance::MutexName(const std::wstring& eventName) { return eventName + L"_Running"; }

std::wstring CSingleInstance::EventNameForThisUser()
{
    wchar_t user[128] = {};
    DWORD size = 128;
    if (!GetUserNameW(user, &size))
        user[0] = L'\0';
    return EventName(user);
}

CSingleInstance::ECheck CSingleInstance::Check(
    bool signal, IWaitNotice* notice, DWORD endingWaitMs, DWORD noticeAfterMs)
{
    HANDLE running = CreateMutexW(nullptr, FALSE, MutexName(m_sName).c_str());
    if (running == nullptr) {
        GetAppLog().Write(LOG_ERR, kLogComponent, L"CreateMutex failed: %lu", GetLastError());
        return ECheck::NoEvent;
    }
    m_running.Reset(running);

    // Another instance lives while it holds the mutex; it takes over while
    // its event exists. Without the event it is ending, or still starting:
    // wait until it has gone, or has made its event.
    const ULONGLONG start = GetTickCount64();
    bool waited = false;
    bool shown = false;
    auto endWait = [&](ECheck outcome) {
        if (shown)
            notice->Close();
        return outcome;
    };
    for (;;) {
        const DWORD timeout = waited ? kEventPollMs : 0;
        // While the notice is shown its messages wake the wait, so that it answers at once.
        const DWORD wait = shown ? MsgWaitForMultipleObjects(1, &running, FALSE, timeout, QS_ALLINPUT)
                                 : WaitForSingleObject(running, timeout);
        if (Acquired(wait)) {
            m_bHoldsMutex = true;
            break;
        }
        HANDLE other = OpenEventW(EVENT_MODIFY_STATE, FALSE, m_sName.c_str());
        if (other != nullptr) {
            if (signal)
                SetEvent(other);
            CloseHandle(other);
            return endWait(ECheck::Other);
        }
        const ULONGLONG elapsed = GetTickCount64() - start;
        if (notice != nullptr && !shown && elapsed >= noticeAfterMs) {
            notice->Show();
            shown = true;
        }
        if (shown && notice->Pump()) {
            GetAppLog().Write(LOG_INF, kLogComponent, L"the user gave up waiting for the earlier instance");
            return endWait(ECheck::GaveUp);
        }
        if (elapsed >= endingWaitMs) {
            // Running beside it would make two instances (two windows, two
            // writers of the same data): this start ends instead.
            GetAppLog().Write(LOG_ERR, kLogComponent, L"an earlier instance still ends after %lu ms; this start ends",
                static_cast<unsigned long>(endingWaitMs));
            endWait(ECheck::NotEnded);
            if (notice != nullptr)
                notice->ReportNotEnded();
            return ECheck::NotEnded;
        }
        if (!waited)
            GetAppLog().Write(LOG_INF, kLogComponent, L"an earlier instance is ending: waiting for it");
        waited = true;
    }
    endWait(ECheck::First);

    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, m_sName.c_str());
    if (event == nullptr) {
        GetAppLog().Write(LOG_ERR, kLogComponent, L"CreateEvent failed: %lu", GetLastError());
        return ECheck::NoEvent;
    }
    // An event that exists already is only held for a moment by a later
    // start that found it: this instance is the running one all the same.
    m_shared->event.Reset(event);
    m_bOwner = true;
    return ECheck::First;
}

bool CSingleInstance::StartWatcher(UINT message, HWND target)
{
    if (!m_bOwner || !m_shared->event || m_watcher.IsRunning() || target == nullptr || !IsWindow(target))
        return false;
    m_shared->stop = false;
    std::shared_ptr<SShared> shared = m_shared;
    return m_watcher.Start([shared, message, target]() -> unsigned {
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
            if (IsWindow(target))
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

void CSingleInstance::Withdraw(DWORD timeoutMs)
{
    // A watcher that still ran would wait on a closed handle.
    if (Stop(timeoutMs))
        m_shared->event.Reset();
    m_bOwner = false;
}
