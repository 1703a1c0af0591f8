// The diagnostic block the logger writes when it is configured: who runs what,
// where, on which system, with which tasks, at what time.
#include "Log.h"

#include <lmcons.h>
#include <locale.h>

#include <vector>

namespace {

const wchar_t kComponent[] = L"LOGD";

bool ModulePath(HMODULE module, std::wstring& path)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return false;
        if (length < buffer.size()) {
            path.assign(buffer.data(), length);
            return true;
        }
        if (buffer.size() >= 32768)
            return false;
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

void CLog::WriteDiagnostics(HMODULE module, int diagFlags, int level)
{
    Write(LOG_AUD, kComponent, L"-> (diag_level=0x%x, log_level=0x%x", diagFlags, level);
    Write(LOG_AUD, kComponent, L"current_log_level=0x%x", GetLevel());
    if (!Passes(level)) {
        Write(level, kComponent, L"<- NTD");
        return;
    }
    if (diagFlags & kLogDiagFull) {
        HMODULE exe = GetModuleHandleW(nullptr);
        if (module == nullptr)
            module = exe;
        Write(level, kComponent, L"Getting module (EXE)...");
        Write(level, kComponent, L"module=0x%x", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(exe)));
        Write(level, kComponent, L"Getting module path...");
        std::wstring exePath;
        std::wstring dllPath;
        if (!ModulePath(exe, exePath)) {
            Write(level, kComponent, L"Error getting module path, dw=%lu, @err=%d", 0ul, static_cast<int>(GetLastError()));
        } else {
            Write(level, kComponent, L"module_path_exe='%s'", exePath.c_str());
            Write(level, kComponent, L"Getting module path (DLL)...");
            if (!ModulePath(module, dllPath))
                Write(level, kComponent, L"Error getting module path, dw=%lu, @err=%d", 0ul,
                    static_cast<int>(GetLastError()));
            else
                Write(level, kComponent, L"module_path_dll='%s'", dllPath.c_str());
        }

        Write(level, kComponent, L"Getting versions (EXE)...");
        // Versions, OS description: from the helper library once it lands.
        Write(level, kComponent, L"Getting versions (DLL)...");
        Write(level, kComponent, L"Getting OS...");

        Write(level, kComponent, L"Getting hostname...");
        wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD computerLength = ARRAYSIZE(computer);
        BOOL ok = GetComputerNameW(computer, &computerLength);
        if (ok)
            Write(level, kComponent, L"computername='%s'", computer);
        else
            Write(level, kComponent, L"GetComputerName() FAILED, b=%d, @err=%d", ok, static_cast<int>(GetLastError()));

        Write(level, kComponent, L"Getting username...");
        wchar_t user[UNLEN + 1] = {};
        DWORD userLength = ARRAYSIZE(user);
        ok = GetUserNameW(user, &userLength);
        if (ok)
            Write(level, kComponent, L"username='%s'", user);
        else
            Write(level, kComponent, L"GetUserName() FAILED, b=%d, @err=%d", ok, static_cast<int>(GetLastError()));

        Write(level, kComponent, L"Getting commandline...");
        Write(level, kComponent, L"cmdline='%s'", GetCommandLineW());

        Write(level, kComponent, L"Getting tasklist...");
        // Task list: from the helper library's GetProcessList once it lands.

        const wchar_t* locale = _wsetlocale(LC_ALL, nullptr);
        Write(level, kComponent, L"TIME: LOCALE='%s'", locale != nullptr ? locale : L"");
        SYSTEMTIME utc;
        GetSystemTime(&utc);
        SYSTEMTIME local;
        GetLocalTime(&local);
        Write(level, kComponent, L"TIME: SYSTEM UTC: %02lu.%02lu.%04lu %02lu:%02lu:%02lu", static_cast<unsigned long>(utc.wDay),
            static_cast<unsigned long>(utc.wMonth), static_cast<unsigned long>(utc.wYear),
            static_cast<unsigned long>(utc.wHour), static_cast<unsigned long>(utc.wMinute),
            static_cast<unsigned long>(utc.wSecond));
        Write(level, kComponent, L"TIME: SYSTEM LOCAL: %02lu.%02lu.%04lu %02lu:%02lu:%02lu",
            static_cast<unsigned long>(local.wDay), static_cast<unsigned long>(local.wMonth),
            static_cast<unsigned long>(local.wYear), static_cast<unsigned long>(local.wHour),
            static_cast<unsigned long>(local.wMinute), static_cast<unsigned long>(local.wSecond));
    }
    Write(level, kComponent, L"<-");
}
