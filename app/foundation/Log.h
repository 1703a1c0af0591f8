#pragma once
// The program's one logger: text lines or scrambled binary records in a file,
// optionally echoed to a console, configured from the registry.
#include <windows.h>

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

class CLog {
public:
    CLog();
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    HRESULT Configure(HMODULE module, HKEY root, const wchar_t* subkey, unsigned char scrambleCount);
    void Write(int level, const wchar_t* component, const wchar_t* format, ...);
    void WriteDiagnostics(HMODULE module, int diagFlags, int level);

    void SetLevel(int level);
    int GetLevel() const;

private:
    struct Impl;
    Impl* m_impl;
};

// The application's logger. The application object owns it; until it hands
// one over, a process-wide logger that writes nothing stands in.
CLog& GetAppLog();
void SetAppLog(CLog* log);
