// The diagnostic block the logger writes when it is configured: who runs what,
// where, on which system, with which tasks, at what time.
#include "foundation/Log.h"

#include <lmcons.h>
#include <locale.h>

#include <vector>

#include "foundation/ModulePath.h"
#include "foundation/QlbHelper.h"

namespace {

// Component name carried by every line of the diagnostic block.
const wchar_t kComponent[] = L"LOGD";

// Example: a file m_dwVersion of 0x0203000A with revision 5 prints fver=2.3.10.5. The top byte is
// the major part, the next byte the minor part, the low 16 bits the build, and the revision comes
// from its own field. A failed query is logged and the version line is still written.
void WriteVersions(CLog& log, int level, const std::wstring& path)
{
    SPackedVersion file;
    HRESULT hr = GetFileVersionPacked(path, file);
    if (FAILED(hr))
        log.Write(level, kComponent, L"Error getting file version, hr=0x%x, @err=%d", static_cast<unsigned>(hr),
            static_cast<int>(GetLastError()));
    SPackedVersion product;
    hr = GetProductVersionPacked(path, product);
    if (FAILED(hr))
        log.Write(level, kComponent, L"Error getting product version, hr=0x%x, @err=%d", static_cast<unsigned>(hr),
            static_cast<int>(GetLastError()));
    log.Write(level, kComponent, L"fver=%lu.%lu.%lu.%lu, pver=%lu.%lu.%lu.%lu", file.m_dwVersion >> 24,
        (file.m_dwVersion >> 16) & 0xFF, file.m_dwVersion & 0xFFFF, file.m_dwRevision, product.m_dwVersion >> 24,
        (product.m_dwVersion >> 16) & 0xFF, product.m_dwVersion & 0xFFFF, product.m_dwRevision);
}

// On failure only the error is logged and the three OS lines are skipped.
void WriteOs(CLog& log, int level)
{
    SOsDescription os;
    OSVERSIONINFOEXW info = {};
    HRESULT hr = GetOsDescription(&os, &info);
    if (FAILED(hr)) {
        log.Write(level, kComponent, L"Error getting OS info, hr=0x%x, @err=%d", static_cast<unsigned>(hr),
            static_cast<int>(GetLastError()));
        return;
    }
    log.Write(level, kComponent, L"OS: (SOSVI) cn='%s', lcn='%s', ver='%s'", os.m_sShortName.c_str(),
        os.m_sLongName.c_str(), os.m_sVersion.c_str());
    log.Write(level, kComponent, L"OS: (SOSVI) oth='%s', sp='%s', bui='%s', osfl=%lx", os.m_sOther.c_str(),
        os.m_sServicePack.c_str(), os.m_sBuild.c_str(), os.m_dwFlags);
    log.Write(level, kComponent, L"OS: (OSVI) pid=%lu, maj=%lu, min=%lu, bui=%lu", info.dwPlatformId,
        info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber);
}

void WriteTasks(CLog& log, int level)
{
    // The first call, with no list, only counts the processes; a count of 0 or less ends the
    // section after printing 0.
    int count = GetProcessList(nullptr, 0);
    log.Write(level, kComponent, L"#tasks=%lu", static_cast<unsigned long>(count > 0 ? count : 0));
    if (count <= 0)
        return;
    // Room for twice as many: processes may have started in between.
    std::vector<SProcessEntry> entries;
    // Example: 80 processes at the first call allow up to 160 entries now.
    int returned = GetProcessList(&entries, count * 2);
    log.Write(level, kComponent, L"#tasks_ret=%lu", static_cast<unsigned long>(returned > 0 ? returned : 0));
    // Bounded by both the returned count and the vector's size, so a count larger than the entries
    // actually filled never indexes past them.
    for (int i = 0; i < returned && i < static_cast<int>(entries.size()); ++i)
        log.Write(level, kComponent, L"%04lu: id=0x%08x, proc='%s'", static_cast<unsigned long>(i),
            static_cast<unsigned>(entries[i].m_nProcessId), entries[i].m_sImageName.c_str());
}

} // namespace

void CLog::WriteDiagnostics(HMODULE module, int diagFlags, int level)
{
    // These two opening lines go out at LOG_AUD whatever level the block was asked for, so they
    // appear only when the logger's level is at least AUD.
    Write(LOG_AUD, kComponent, L"-> (diag_level=0x%x, log_level=0x%x", diagFlags, level);
    Write(LOG_AUD, kComponent, L"current_log_level=0x%x", GetLevel());
    // The rest of the block is written at the caller's level and is skipped as a whole when that
    // level does not pass the current setting.
    if (!Passes(level)) {
        Write(level, kComponent, L"<- NTD");
        return;
    }
    if (diagFlags & kLogDiagFull) {
        HMODULE exe = GetModuleHandleW(nullptr);
        // A null module means the executable, so the DLL lines then repeat the EXE's path and
        // versions.
        if (module == nullptr)
            module = exe;
        Write(level, kComponent, L"Getting module (EXE)...");
        Write(level, kComponent, L"module=0x%x", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(exe)));
        Write(level, kComponent, L"Getting module path...");
        std::wstring exePath = GetModulePath(exe);
        std::wstring dllPath = GetModulePath(module);
        // The DLL path is reported only when the EXE path was found; versions are queried for both
        // paths even when one is empty.
        if (exePath.empty()) {
            Write(level, kComponent, L"Error getting module path, dw=%lu, @err=%d", 0ul,
                static_cast<int>(GetLastError()));
        } else {
            Write(level, kComponent, L"module_path_exe='%s'", exePath.c_str());
            Write(level, kComponent, L"Getting module path (DLL)...");
            if (dllPath.empty())
                Write(level, kComponent, L"Error getting module path, dw=%lu, @err=%d", 0ul,
                    static_cast<int>(GetLastError()));
            else
                Write(level, kComponent, L"module_path_dll='%s'", dllPath.c_str());
        }

        Write(level, kComponent, L"Getting versions (EXE)...");
        WriteVersions(*this, level, exePath);
        Write(level, kComponent, L"Getting versions (DLL)...");
        WriteVersions(*this, level, dllPath);
        Write(level, kComponent, L"Getting OS...");
        WriteOs(*this, level);

        Write(level, kComponent, L"Getting hostname...");
        wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
        // Capacity in characters, terminator included; on success the call sets it to the name's
        // length.
        DWORD computerLength = ARRAYSIZE(computer);
        BOOL ok = GetComputerNameW(computer, &computerLength);
        if (ok)
            Write(level, kComponent, L"computername='%s'", computer);
        else
            Write(level, kComponent, L"GetComputerName() FAILED, b=%d, @err=%d", ok, static_cast<int>(GetLastError()));

        Write(level, kComponent, L"Getting username...");
        wchar_t user[UNLEN + 1] = {};
        DWORD userLength = ARRAYSIZE(user);
        // Same in/out capacity convention, UNLEN + 1 characters for the user name.
        ok = GetUserNameW(user, &userLength);
        if (ok)
            Write(level, kComponent, L"username='%s'", user);
        else
            Write(level, kComponent, L"GetUserName() FAILED, b=%d, @err=%d", ok, static_cast<int>(GetLastError()));

        Write(level, kComponent, L"Getting commandline...");
        Write(level, kComponent, L"cmdline='%s'", GetCommandLineW());

        Write(level, kComponent, L"Getting tasklist...");
        WriteTasks(*this, level);

        // A null locale argument only queries the C runtime's current locale and changes nothing.
        const wchar_t* locale = _wsetlocale(LC_ALL, nullptr);
        Write(level, kComponent, L"TIME: LOCALE='%s'", locale != nullptr ? locale : L"");
        SYSTEMTIME utc;
        GetSystemTime(&utc);
        SYSTEMTIME local;
        GetLocalTime(&local);
        // Day first, then month and the four-digit year, the same order as the time on each log
        // line.
        Write(level, kComponent, L"TIME: SYSTEM UTC: %02lu.%02lu.%04lu %02lu:%02lu:%02lu",
            static_cast<unsigned long>(utc.wDay), static_cast<unsigned long>(utc.wMonth),
            static_cast<unsigned long>(utc.wYear), static_cast<unsigned long>(utc.wHour),
            static_cast<unsigned long>(utc.wMinute), static_cast<unsigned long>(utc.wSecond));
        // GetLocalTime is a separate reading from the UTC one, so the two times may differ by the
        // moment between the calls.
        Write(level, kComponent, L"TIME: SYSTEM LOCAL: %02lu.%02lu.%04lu %02lu:%02lu:%02lu",
            static_cast<unsigned long>(local.wDay), static_cast<unsigned long>(local.wMonth),
            static_cast<unsigned long>(local.wYear), static_cast<unsigned long>(local.wHour),
            static_cast<unsigned long>(local.wMinute), static_cast<unsigned long>(local.wSecond));
    }
    Write(level, kComponent, L"<-");
}
