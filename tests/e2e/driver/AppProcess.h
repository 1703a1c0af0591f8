#pragma once
// A program that an end-to-end test starts and watches from outside: started
// with CreateProcessW, waited for until its first window takes input, and
// ended by force only when a test leaves it running.
#include <windows.h>

#include "foundation/ScopedHandle.h"

#include <string>

namespace e2e {

class CAppProcess {
public:
    CAppProcess() = default;
    // A program still running here is terminated, so a failed test leaves none behind.
    ~CAppProcess();
    CAppProcess(const CAppProcess&) = delete;
    CAppProcess& operator=(const CAppProcess&) = delete;

    // Starts "exePath" arguments in workingFolder (empty: the program's
    // folder) and waits until it is idle for input (or idleTimeoutMs passed).
    // False with Error() when it does not start.
    bool Launch(const std::wstring& exePath, const std::wstring& arguments = std::wstring(),
        DWORD idleTimeoutMs = 30000, const std::wstring& workingFolder = std::wstring());

    DWORD Id() const { return m_id; }
    bool IsRunning() const;
    // True with the exit code when the program ended within the time-out.
    bool WaitExit(DWORD timeoutMs, DWORD& exitCode) const;
    void Terminate();

    const std::wstring& Error() const { return m_error; }

private:
    CScopedHandle m_process;
    DWORD m_id = 0;
    std::wstring m_error;
};

} // namespace e2e
