/*
 * Starts the program under test as a child process and holds its handle and id until Terminate,
 * which Launch and the destructor also call, so one object holds at most one program at a time.
 */
#include "AppProcess.h"

#include "foundation/StrFormat.h"

#include <vector>

namespace e2e {

CAppProcess::~CAppProcess() { Terminate(); }

bool CAppProcess::Launch(
    const std::wstring& exePath, const std::wstring& arguments, DWORD idleTimeoutMs, const std::wstring& workingFolder)
{
    Terminate();
    m_error.clear();
    // The path is quoted so that a folder with spaces stays one argument; exePath C:\My Apps\q.exe
    // with arguments -A gives "C:\My Apps\q.exe" -A.
    std::wstring commandLine = L"\"" + exePath + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    // CreateProcessW may write into its command line, so it gets a writable copy ending in a null.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    const size_t slash = exePath.find_last_of(L"\\/");
    // The folder is the path cut before its last slash or backslash; a bare file name gives none,
    // and the new process then keeps the test's current folder.
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : exePath.substr(0, slash);
    if (!workingFolder.empty())
        folder = workingFolder;

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(exePath.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
            folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        m_error = FormatW(L"CreateProcessW failed with %lu for %s", GetLastError(), exePath.c_str());
        return false;
    }
    CloseHandle(info.hThread);
    m_process.Reset(info.hProcess);
    m_id = info.dwProcessId;
    // WAIT_FAILED means a program without a message queue yet; the caller then
    // waits for its windows, which is what counts.
    WaitForInputIdle(m_process.Get(), idleTimeoutMs);
    return true;
}

bool CAppProcess::IsRunning() const
{
    return m_process.IsValid() && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT;
}

bool CAppProcess::WaitExit(DWORD timeoutMs, DWORD& exitCode) const
{
    if (!m_process.IsValid() || WaitForSingleObject(m_process.Get(), timeoutMs) != WAIT_OBJECT_0)
        return false;
    return GetExitCodeProcess(m_process.Get(), &exitCode) != FALSE;
}

void CAppProcess::Terminate()
{
    if (IsRunning()) {
        TerminateProcess(m_process.Get(), 255);
        WaitForSingleObject(m_process.Get(), 10000);
    }
    m_process.Reset();
    m_id = 0;
}

} // namespace e2e
