#pragma once
// A "file" that is opened at once and never gives a byte: the server ends of
// a named pipe, as a file on a share that no longer answers looks to a
// reader. For the tests and benchmarks of a program stuck in a read.
#include <windows.h>

#include <string>
#include <vector>

class CSilentFile {
public:
    // prefix names the pipe, so that two users in one prefix do not meet.
    explicit CSilentFile(const wchar_t* prefix);
    ~CSilentFile();
    CSilentFile(const CSilentFile&) = delete;
    CSilentFile& operator=(const CSilentFile&) = delete;

    const std::wstring& Path() const { return m_path; }
    // Somebody has opened the file (and is reading it).
    bool WaitOpened(DWORD timeoutMs) const;

private:
    struct SInstance {
        HANDLE pipe = INVALID_HANDLE_VALUE;
        HANDLE event = nullptr;
        OVERLAPPED overlapped = {};
    };
    std::wstring m_path;
    std::vector<SInstance> m_instances;
};
