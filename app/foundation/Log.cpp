#include "Log.h"

#include <atomic>

struct CLog::Impl {
    std::atomic<int> level{0};
};

CLog::CLog() : m_impl(new Impl) {}

CLog::~CLog()
{
    delete m_impl;
}

HRESULT CLog::Configure(HMODULE, HKEY root, const wchar_t* subkey, unsigned char)
{
    if (root == nullptr || subkey == nullptr || *subkey == L'\0')
        return E_INVALIDARG;
    return S_OK;
}

void CLog::Write(int, const wchar_t*, const wchar_t*, ...) {}

void CLog::WriteDiagnostics(HMODULE, int, int) {}

void CLog::SetLevel(int level)
{
    m_impl->level = level < 0 ? 0 : level;
}

int CLog::GetLevel() const
{
    return m_impl->level;
}

namespace {
std::atomic<CLog*> g_appLog{nullptr};
}

CLog& GetAppLog()
{
    static CLog fallback;
    CLog* log = g_appLog.load();
    return log ? *log : fallback;
}

void SetAppLog(CLog* log)
{
    g_appLog = log;
}
