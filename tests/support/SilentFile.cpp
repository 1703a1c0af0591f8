/*
 * Makes a pipe path that opens like a file but never gives data. Up to eight server instances wait
 * with overlapped connects, each signalling its own manual-reset event, and WaitOpened waits on
 * any of them.
 */
#include "SilentFile.h"

CSilentFile::CSilentFile(const wchar_t* prefix)
    : m_path(std::wstring(L"\\\\.\\pipe\\") + prefix + std::to_wstring(GetCurrentProcessId()) + L"\\Tool.exe")
{
    // A version read opens the file more than once.
    m_instances.reserve(8);
    for (int i = 0; i < 8; ++i) {
        SInstance instance;
        instance.pipe = CreateNamedPipeW(m_path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
            PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
        instance.event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // An instance that cannot be created is skipped, so fewer than eight may exist.
        if (instance.pipe == INVALID_HANDLE_VALUE || instance.event == nullptr) {
            if (instance.pipe != INVALID_HANDLE_VALUE)
                CloseHandle(instance.pipe);
            if (instance.event != nullptr)
                CloseHandle(instance.event);
            continue;
        }
        m_instances.push_back(instance);
        // The OVERLAPPED the pending connect writes to stays where it is:
        // the vector's room was reserved above.
        SInstance& placed = m_instances.back();
        placed.overlapped.hEvent = placed.event;
        // A client that connected first makes the call fail with ERROR_PIPE_CONNECTED and signal
        // nothing, so the event is set here.
        if (!ConnectNamedPipe(placed.pipe, &placed.overlapped) && GetLastError() == ERROR_PIPE_CONNECTED)
            SetEvent(placed.event);
    }
}

CSilentFile::~CSilentFile()
{
    for (SInstance& instance : m_instances) {
        // Cancels the pending connect before the OVERLAPPED it writes to goes away.
        CancelIo(instance.pipe);
        CloseHandle(instance.pipe);
        CloseHandle(instance.event);
    }
}

bool CSilentFile::WaitOpened(DWORD timeoutMs) const
{
    std::vector<HANDLE> events;
    for (const SInstance& instance : m_instances)
        events.push_back(instance.event);
    // False when there are no instances; WAIT_TIMEOUT and WAIT_FAILED lie above the range of
    // signalled results.
    return !events.empty()
        && WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, timeoutMs)
        < WAIT_OBJECT_0 + events.size();
}
