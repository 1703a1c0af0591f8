#pragma once
// The program's one logger: text lines or scrambled binary records in a file,
// optionally echoed to a console, configured from the registry.
//
// Any thread may log. One recursive lock guards the configuration and every
// write of a line or record, so lines of different threads never interleave
// in the file; it must be recursive because Configure holds it while the
// diagnostic block calls Write. Formatting and console output happen outside
// the lock.
#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <string>

#include "foundation/ScopedHandle.h"

enum ELogLevel {
    LOG_OFF = 0,
    LOG_CRI = 1,
    LOG_ERR = 2,
    LOG_WAR = 3,
    LOG_INF = 4,
    LOG_AUD = 5,
    LOG_DB1 = 6,
    LOG_DB2 = 7,
    LOG_DB3 = 8,
    LOG_DB4 = 9,
    LOG_RS1 = 10,
    LOG_RS2 = 11,
    LOG_RS3 = 12,
    LOG_RS4 = 13,
    LOG_RS5 = 14,
    LOG_ALW = 15,
    LOG_RS6 = 16,
    LOG_RS7 = 17,
    LOG_RS8 = 18,
    LOG_RS9 = 19,
    LOG_RSA = 20,
    LOG_TRM = 21,
};

// Registry values read by CLog::Configure below the key its caller names.
#define LOG_VAL_LEVEL L"__LogLevel__"
#define LOG_VAL_TO_FILE L"__LogToFile__"
#define LOG_VAL_FILE L"__LogFile__"
#define LOG_VAL_NO_ENCRYPT L"__LogNoEncrypt_@@__"
#define LOG_VAL_NO_FLUSH L"__NoFlush__"
#define LOG_VAL_CONSOLE L"__OpenConsole__"

// __LogNoEncrypt_@@__ equal to this switches the file to text lines.
const DWORD kLogTextSwitch = 7346;
// Bit positions each text byte of a binary record is rotated by when the
// caller of Configure passes 0. A reader of binary logs uses the same count.
const unsigned char kLogDefaultScrambleCount = 3;
// Diagnostic flag: module paths, versions, OS, host, user, command line, tasks, time.
const int kLogDiagFull = 1;

class CLog {
public:
    CLog();
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Reads the configuration below root\subkey (native registry view, read
    // only) and opens the log file. Returns S_OK, also when the file does not
    // open; E_INVALIDARG when root or subkey is missing or empty.
    HRESULT Configure(HMODULE module, HKEY root, const wchar_t* subkey, unsigned char scrambleCount);
    void Write(int level, const wchar_t* component, const wchar_t* format, ...);
    void WriteV(int level, const wchar_t* component, const wchar_t* format, va_list args);
    void WriteDiagnostics(HMODULE module, int diagFlags, int level);

    // A negative level is stored as 0.
    void SetLevel(int level);
    int GetLevel() const;
    bool HasConsole() const;
    // The expanded path of the open file, empty while no file is open.
    std::wstring GetFilePath() const;

    enum { kTextChannel = 0, kBinaryChannel = 1, kChannelCount = 2 };

private:
    struct SChannel {
        int m_kind = 0;
        std::wstring m_path; // expanded, at most MAX_PATH - 1 characters
        CScopedFile m_file;
        bool m_scramble = false;
        unsigned char m_scrambleCount = 0;
    };

    class CLock {
    public:
        explicit CLock(CRITICAL_SECTION& cs)
            : m_cs(cs)
        {
            EnterCriticalSection(&m_cs);
        }
        ~CLock() { LeaveCriticalSection(&m_cs); }
        CLock(const CLock&) = delete;
        CLock& operator=(const CLock&) = delete;

    private:
        CRITICAL_SECTION& m_cs;
    };

    bool Passes(int level) const { return level == LOG_ALW || level <= m_level.load(); }
    void SetConsole(HANDLE console, bool echo);
    // An empty path closes the channel and tells whether it had been open.
    bool OpenChannel(int index, const std::wstring& path, bool scramble, unsigned char scrambleCount);
    void WriteToChannels(int level, const FILETIME& time, const std::wstring& component, const std::wstring& message,
        const std::wstring& line);

    std::atomic<int> m_level { 0 };
    HANDLE m_console = nullptr; // not owned: the process's console output
    bool m_echo = false;
    SChannel m_channels[kChannelCount];
    bool m_flush = true;
    mutable CRITICAL_SECTION m_lock;
};

// The application's logger. The application object owns it; until it hands
// one over, a process-wide logger that writes nothing stands in.
CLog& GetAppLog();
void SetAppLog(CLog* log);
