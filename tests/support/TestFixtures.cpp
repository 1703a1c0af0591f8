/*
 * Provides scratch registry keys, temporary folders, file reading, local times and waits that pump
 * messages for the test programs. UniqueSuffix supplies the unique part of both the scratch key
 * paths and the folder names. CScopedRegistryOverride creates such a key under the real HKCU and
 * redirects a predefined key to it until it is destroyed.
 */
#include "TestFixtures.h"

#include <sddl.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

std::wstring UniqueSuffix()
{
    // Takes the process id, the tick count and an atomic counter, e.g. 1234_567890_0 and then
    // 1234_567890_1 for the next call from any thread.
    static std::atomic<unsigned> counter { 0 };
    wchar_t text[64];
    _snwprintf(text, ARRAYSIZE(text), L"%lu_%lu_%u", GetCurrentProcessId(), GetTickCount(), counter++);
    return text;
}

void DeleteTree(const std::wstring& path)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
}

} // namespace

bool SetKeyAccess(HKEY hive, REGSAM view, const std::wstring& path, const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // From here on the descriptor is freed on every path; a failed open or set returns false.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(hive, path.c_str(), 0, WRITE_DAC | view, &key);
    if (rc == ERROR_SUCCESS) {
        rc = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
        RegCloseKey(key);
    }
    LocalFree(descriptor);
    return rc == ERROR_SUCCESS;
}

std::wstring UniqueScratchKeyPath(const wchar_t* purpose)
{
    return std::wstring(L"Software\\QuellbrookTests\\") + (purpose ? purpose : L"t") + L"_" + UniqueSuffix();
}

CScopedRegistryOverride::CScopedRegistryOverride(HKEY predefined)
    : m_predefined(predefined)
    , m_path(UniqueScratchKeyPath(L"override"))
{
    HKEY scratch = nullptr;
    // Created before the override, so the key lands in the real hive; if creation fails, nothing
    // is redirected.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &scratch, nullptr)
        == ERROR_SUCCESS) {
        RegOverridePredefKey(m_predefined, scratch);
        RegCloseKey(scratch);
    }
}

CScopedRegistryOverride::~CScopedRegistryOverride()
{
    // The override is lifted first, because with HKCU still redirected DeleteTree would look for
    // the path inside the scratch key.
    RegOverridePredefKey(m_predefined, nullptr);
    DeleteTree(m_path);
}

CTempFolder::CTempFolder()
{
    wchar_t temp[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, temp);
    std::wstring base(temp, length);
    // GetTempPathW ends in a backslash, which is dropped so the joined path holds only one.
    if (!base.empty() && base.back() == L'\\')
        base.pop_back();
    m_path = base + L"\\qlbtest_" + UniqueSuffix();
    CreateDirectoryW(m_path.c_str(), nullptr);
}

CTempFolder::~CTempFolder() { DeleteFolderTree(m_path); }

bool CTempFolder::WriteFile(const std::wstring& name, const std::string& bytes) const
{
    FILE* file = _wfopen(File(name).c_str(), L"wb");
    if (file == nullptr)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked as well, because buffered data may fail only when it is flushed.
    return fclose(file) == 0 && ok;
}

void DeleteFolderTree(const std::wstring& path)
{
    // SHFileOperation wants a double-NUL-terminated list.
    std::vector<wchar_t> from(path.begin(), path.end());
    from.push_back(L'\0');
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.data();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

bool ReadFileBytes(const std::wstring& path, std::string& bytes)
{
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr)
        return false;
    // Cleared only after the open succeeds; a read error ends the loop just as the end of the file
    // does.
    bytes.clear();
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, got);
    fclose(file);
    return true;
}

__time64_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets the runtime decide on daylight saving. _mktime64 normalises fields out of range, so
    // day 32 of January gives 1 February.
    local.tm_isdst = -1;
    return _mktime64(&local);
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs, DWORD stepMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        // The unsigned subtraction stays correct when the tick count wraps. After the time-out the
        // condition gets one last check.
        if (GetTickCount() - start >= timeoutMs)
            return condition();
        // Keep dispatching: a worker may be sending to a window of this thread.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Sleeps up to stepMs but wakes early when a message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, stepMs, QS_ALLINPUT);
    }
}

std::wstring TestProgramFolder()
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? folder : folder.substr(0, slash);
}
