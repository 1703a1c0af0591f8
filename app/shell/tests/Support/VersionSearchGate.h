#pragma once
// Holds the executable version search of the tests' scans, so that a test can
// act while it still reads or once it has ended and its message waits.
#include <windows.h>

#include <atomic>

#include "inventory/jobs/ExeVersionSearch.h"

// Holds every version search at its start until released (or stopped).
class CVersionSearchGate {
public:
    CVersionSearchGate()
        : m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        CExeVersionSearch::SetStartHook([this](HANDLE cancelled) {
            ++m_held;
            HANDLE events[] = { m_release, cancelled };
            WaitForMultipleObjects(2, events, FALSE, 30000);
        });
    }
    ~CVersionSearchGate()
    {
        Release();
        CExeVersionSearch::SetStartHook(nullptr);
        CExeVersionSearch::Join(10000);
        CloseHandle(m_release);
    }
    CVersionSearchGate(const CVersionSearchGate&) = delete;
    CVersionSearchGate& operator=(const CVersionSearchGate&) = delete;

    void Release() { SetEvent(m_release); }
    // How many searches have started.
    int Held() const { return m_held; }

private:
    HANDLE m_release;
    std::atomic<int> m_held { 0 };
};

// Polls, dispatching nothing, until a message that another thread sends waits
// for this one (a released search's message, on its way).
inline bool SentMessageWaits(DWORD timeoutMs = 10000)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        if ((HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0)
            return true;
        Sleep(5);
    }
    return false;
}
