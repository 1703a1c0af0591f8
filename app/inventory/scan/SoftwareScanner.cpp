// The scan's passes over the uninstall keys, the show and hide rules, and
// the lending of hidden entries' data.
#include "inventory/scan/SoftwareScanner.h"

#include "foundation/Log.h"
#include "foundation/QlbHelper.h"
#include "inventory/model/SoftwareList.h"
#include "foundation/StrFormat.h"

#include <cwctype>
#include <exception>
#include <unordered_map>
#include <vector>

namespace {

const wchar_t kSource[] = L"SwScan";

HKEY HiveOf(int flags) { return (flags & CSoftwareScanner::kMachineHive) ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

REGSAM AccessOf(int flags)
{
    // The default view of this 32-bit program is the 32-bit view; named explicitly.
    return KEY_READ | ((flags & CSoftwareScanner::k64BitView) ? KEY_WOW64_64KEY : KEY_WOW64_32KEY);
}

} // namespace

CSoftwareScanner::CSoftwareScanner(const std::wstring& uninstallKey)
    : m_sUninstallKey(uninstallKey)
    , m_b64BitWindows(RunsOn64BitWindows())
{
    wchar_t folder[MAX_PATH];
    UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        m_sWindowsFolder.assign(folder, length);
        for (wchar_t& c : m_sWindowsFolder)
            c = static_cast<wchar_t>(towlower(c));
    }
}

CSoftwareScanner::~CSoftwareScanner() = default;

CQlbResult CSoftwareScanner::ScanInstalled(CSoftwareList* target)
{
    CQlbResult result;
    if (target == nullptr) {
        QLB_SET_NULL_POINTER(result, L"SwList", kSource);
        return result;
    }
    m_pTarget = target;
    m_bComplete = true;
    m_bStopped = false;
    m_pTarget->DeleteAll();
    m_listedNames.clear();
    if (m_pHidden)
        m_pHidden->DeleteAll();
    else
        m_pHidden.reset(new CSoftwareList(true));

    for (int flags : { kMachineHive, kMachineHive | k64BitView, 0 }) {
        CQlbResult pass = QueryKey(m_sUninstallKey, flags);
        if (m_bStopped) {
            m_pTarget->DeleteAll();
            m_bComplete = false;
            GetAppLog().Write(LOG_INF, kSource, L"the scan was stopped");
            return pass;
        }
        if (pass.m_bOk)
            continue;
        // A view without the key holds no programs: a 64-bit system may have
        // no 32-bit one. A default-view key that is there but cannot be read
        // would hide what it holds, so that fails the scan.
        const bool missing = pass.m_nCode == ERROR_FILE_NOT_FOUND;
        if (flags == kMachineHive && !missing) {
            m_pTarget->DeleteAll();
            return pass;
        }
        GetAppLog().Write(missing ? LOG_INF : LOG_ERR, kSource, L"%s", pass.GetText().c_str());
        if (!missing)
            m_bComplete = false;
    }
    GetAppLog().Write(LOG_INF, kSource, L"QueryKey done");
    Sync();
    GetAppLog().Write(LOG_INF, kSource, L"Sync done");
    // A missing key or a later pass's failure is only logged: the scan succeeded.
    return CQlbResult();
}

CQlbResult CSoftwareScanner::QueryKey(const std::wstring& keyPath, int flags)
{
    CQlbResult result;
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(HiveOf(flags), keyPath.c_str(), 0, AccessOf(flags), &key);
    if (rc != ERROR_SUCCESS) {
        QLB_SET_ERROR(result, rc, (flags & k64BitView) ? L"QueryKey(64) failed" : L"QueryKey(32) failed", kSource);
        return result;
    }
    DWORD subkeys = 0;
    rc = RegQueryInfoKeyW(
        key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
        RegCloseKey(key);
        QLB_SET_ERROR_CODE(result, rc, kSource);
        return result;
    }
    wchar_t name[256]; // key names are at most 255 characters
    for (DWORD index = 0; index < subkeys; ++index) {
        if (m_stopCheck && m_stopCheck()) {
            m_bStopped = true;
            QLB_SET_ERROR(result, ERROR_CANCELLED, L"QueryKey stopped", kSource);
            break;
        }
        DWORD length = ARRAYSIZE(name);
        rc = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) {
            // Entries removed meanwhile are no loss.
            if (rc != ERROR_NO_MORE_ITEMS)
                m_bComplete = false;
            continue;
        }
        QueryValuesIn(key, keyPath, std::wstring(name, length), flags);
    }
    RegCloseKey(key);
    return result;
}

int CSoftwareScanner::QueryValues(const std::wstring& keyPath, const std::wstring& subkey, int flags)
{
    return QueryValuesIn(nullptr, keyPath, subkey, flags);
}

// parent is the open uninstall key, or null to open the entry from the hive.
int CSoftwareScanner::QueryValuesIn(HKEY parent, const std::wstring& keyPath, const std::wstring& subkey, int flags)
{
    std::wstring entryPath = keyPath + L"\\" + subkey;
    GetAppLog().Write(LOG_INF, L"QueryValues", L"%s : %u", entryPath.c_str(), static_cast<unsigned>(flags));
    HKEY entry = nullptr;
    LONG rc = parent ? RegOpenKeyExW(parent, subkey.c_str(), 0, AccessOf(flags), &entry)
                     : RegOpenKeyExW(HiveOf(flags), entryPath.c_str(), 0, AccessOf(flags), &entry);
    if (rc != ERROR_SUCCESS) {
        LogRegistryError(rc, (flags & k64BitView) ? L"QueryValues(64)" : L"QueryValues(32)");
        if (rc != ERROR_FILE_NOT_FOUND)
            m_bComplete = false;
        return -1;
    }
    try {
        ReadEntry(entry, subkey, flags);
    } catch (const std::exception&) {
        GetAppLog().Write(LOG_ERR, L"RegMan", L"QueryValues Exception");
    }
    RegCloseKey(entry);
    return 0;
}

// A set of the listed names: a walk over the list per entry would make the
// 64-bit pass quadratic.
BOOL CSoftwareScanner::IsDuplicateName(const CSoftwareItem* item) const
{
    if (item == nullptr)
        return FALSE;
    return m_listedNames.count(item->GetDisplayName()) != 0 ? TRUE : FALSE;
}

BOOL CSoftwareScanner::IsHotfixKey(const std::wstring& keyName)
{
    return keyName.size() == 8 && keyName.compare(0, 2, L"KB") == 0 ? TRUE : FALSE;
}

void CSoftwareScanner::BuildRepairCommand(CSoftwareItem* item)
{
    if (item != nullptr && IsMsiProductCode(item))
        item->SetRepairCommand(
            FormatW(L"msiexec.exe /i%s REINSTALL=ALL REINSTALLMODE=ocmusv", item->GetRegKey().c_str()));
}

void CSoftwareScanner::Sync()
{
    if (m_pTarget == nullptr || !m_pHidden)
        return;
    // The hidden entries by name, each name's entries in list order.
    std::unordered_map<std::wstring, std::vector<CSoftwareItem*>> hiddenByName;
    for (CSoftwareItem* hidden : *m_pHidden) {
        if (hidden != nullptr)
            hiddenByName[hidden->GetDisplayName()].push_back(hidden);
    }
    for (CSoftwareItem* shown : *m_pTarget) {
        if (shown == nullptr)
            continue;
        auto namesakes = hiddenByName.find(shown->GetDisplayName());
        if (namesakes == hiddenByName.end())
            continue;
        for (CSoftwareItem* hidden : namesakes->second) {
            if (shown->GetInstallDate().empty())
                shown->SetInstallDate(hidden->GetInstallDate());
            if (shown->GetLocaleId() == 0)
                shown->m_nLanguage = hidden->GetLocaleId();
            if (shown->GetPublisher().empty())
                shown->SetPublisher(hidden->GetPublisher());
        }
    }
}

void CSoftwareScanner::LogRegistryError(LONG code, const wchar_t* text)
{
    if (code != 0)
        GetAppLog().Write(LOG_ERR, L"SwRegScan", L"%s, Code: %i", text ? text : L"", static_cast<int>(code));
}
