/*
 * Finds uninstall entries whose uninstaller executable no longer exists by walking the uninstall
 * key of the machine and the user hive, each in both registry views. Start gives a worker a copy
 * of the settings and a shared pointer to the result store. The worker builds its own search
 * object, runs the passes, and publishes its entries and result under the store's lock before
 * sending WM_CLEANER_DONE. The getters read that store under the same lock. Scan runs the same
 * work on the caller's thread, one process-wide worker slot gates every search, and a test hook
 * with its own mutex is copied once per pass and called for each entry.
 */
#include "inventory/scan/ZombieSearch.h"

#include <cwctype>
#include <mutex>

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbHelper.h"
#include "foundation/RegKey.h"
#include "foundation/StrFormat.h"
#include "foundation/Worker.h"

namespace {

const wchar_t kSource[] = L"RegCleaner";
// Registry key names have at most 255 characters, so a buffer of 256 holds any name with its
// terminator.
const DWORD kMaxKeyNameChars = 255;

// Guards only the hook. ScanKey copies the hook under this lock and calls the copy unlocked, so a
// hook may block or be replaced while searches run.
std::mutex g_hookLock;
CZombieSearch::EntryHook g_entryHook;

// The search flag: one orphaned-entry search per process.
CWorkerSlot& SearchSlot()
{
    // A function-local static is built once, thread-safely, and is shared by every CZombieSearch
    // object in the process.
    static CWorkerSlot slot;
    return slot;
}

REGSAM AccessOf(int view64)
{
    // The program's default view is the 32-bit one; named explicitly so that
    // a 64-bit build reads the same keys.
    return KEY_READ | (view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY);
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

// GetWindowsDirectoryW returns the length without terminator, 0 on failure, or the needed size
// when MAX_PATH is too small. Both failures give empty text, which ScanKey treats as no folder to
// skip. Example: "C:\Windows" becomes "c:\windows\system32".
std::wstring SystemFolderText()
{
    wchar_t folder[MAX_PATH];
    UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    return Lower(std::wstring(folder, length)) + L"\\system32";
}

} // namespace

struct CZombieSearch::SOutcome {
    mutable std::mutex m_lock;
    std::vector<SZombieEntry> m_entries;
    CQlbResult m_result;
};

CZombieSearch::CZombieSearch()
    : CZombieSearch(REG_KEY_UNINSTALL)
{
}

CZombieSearch::CZombieSearch(const std::wstring& uninstallKey)
    : m_outcome(std::make_shared<SOutcome>())
{
    m_config.m_sUninstallKey = uninstallKey;
    m_config.m_sSystemFolder = SystemFolderText();
    // Both flags are detected once, at construction; the setters override them for tests.
    m_config.m_bSkipSystemFolder = IsRunningUnderWow64();
    m_config.m_bMachineViewsDiffer = RunsOn64BitWindows();
}

// Used only on the worker thread. It shares the caller's outcome so that results land where the
// caller's getters read them.
CZombieSearch::CZombieSearch(const SConfig& config, std::shared_ptr<SOutcome> outcome)
    : m_config(config)
    , m_outcome(std::move(outcome))
{
}

CZombieSearch::~CZombieSearch() = default;

BOOL CZombieSearch::Start(HWND owner)
{
    // Copied, and captured by value, so the worker never touches this object, which may be
    // destroyed while the search still runs.
    SConfig config = m_config;
    std::shared_ptr<SOutcome> outcome = m_outcome;
    return SearchSlot().Start(owner, [config, outcome](const CWorkerRun& run) {
        CZombieSearch search(config, outcome);
        CQlbResult result = search.ScanAndKeep(&run);
        // ScanAndKeep has already stored the outcome, so the message handler can read the entries
        // at once; wParam carries only the ok flag.
        run.Send(WM_CLEANER_DONE, static_cast<WPARAM>(result.m_bOk), 0);
    });
}

void CZombieSearch::Stop() { SearchSlot().Stop(); }

bool CZombieSearch::IsRunning() { return SearchSlot().IsRunning(); }

bool CZombieSearch::Join(DWORD timeoutMs) { return SearchSlot().Join(timeoutMs); }

void CZombieSearch::SetEntryHook(EntryHook hook)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_entryHook = std::move(hook);
}

CQlbResult CZombieSearch::Scan() { return ScanAndKeep(nullptr); }

CQlbResult CZombieSearch::ScanAndKeep(const CWorkerRun* run)
{
    // m_scanning is emptied so that IsListed sees only what this scan finds.
    m_pRun = run;
    m_scanning.clear();
    struct SPass {
        int machine;
        int view64;
    };
    // Machine passes run first, each hive in the 32-bit view before the 64-bit one; IsListed
    // compares each entry with rows from the earlier passes.
    const SPass passes[] = { { 1, 0 }, { 1, 1 }, { 0, 0 }, { 0, 1 } };
    CQlbResult result;
    for (const SPass& pass : passes) {
        if (run != nullptr && run->IsCancelled())
            break;
        result = ScanKey(pass.machine, m_config.m_sUninstallKey, pass.view64);
        // A missing uninstall key (code 2) lets the next pass run.
        if (!result.m_bOk && result.m_nCode != ERROR_FILE_NOT_FOUND)
            break;
    }
    // Only the last pass's code decides this, and the code stays 2 even when the search counts as
    // ok. Example: if the user key is missing in both views, the search is ok whatever the machine
    // passes found. An access error in any pass stops the loop and is kept as a failure.
    if (result.m_nCode == ERROR_FILE_NOT_FOUND)
        result.m_bOk = 1;

    std::lock_guard<std::mutex> guard(m_outcome->m_lock);
    // A cancelled search leaves the last finished one's entries in place.
    if (run == nullptr || !run->IsCancelled()) {
        m_outcome->m_entries = m_scanning;
        m_outcome->m_result = result;
    }
    return result;
}

CQlbResult CZombieSearch::ScanKey(int machine, const std::wstring& keyPath, int view64)
{
    CQlbResult result;
    HKEY hive = machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    CRegKey key;
    // An open failure returns its Windows code; ScanAndKeep treats code 2 as a missing key and
    // moves on to the next pass.
    LONG rc = key.Open(hive, keyPath, AccessOf(view64));
    if (rc != ERROR_SUCCESS) {
        QLB_SET_ERROR_CODE(result, rc, kSource);
        return result;
    }
    DWORD subkeys = 0;
    // The subkey count is read once. Entries added during the pass are not reached, and removed
    // ones end the enumeration early.
    rc = RegQueryInfoKeyW(
        key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
        QLB_SET_ERROR_CODE(result, rc, kSource);
        return result;
    }
    EntryHook hook;
    {
        std::lock_guard<std::mutex> guard(g_hookLock);
        hook = g_entryHook;
    }
    for (DWORD index = 0; index < subkeys; ++index) {
        // A stopped search ends here: each entry may cost a file check that waits.
        if (m_pRun != nullptr && m_pRun->IsCancelled())
            break;
        if (hook)
            hook();
        wchar_t name[kMaxKeyNameChars + 1] = {};
        DWORD nameChars = kMaxKeyNameChars + 1;
        // nameChars is set again for each entry to the full buffer size; on success it holds the
        // name's length without the terminator.
        rc = RegEnumKeyExW(key.Get(), index, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break; // entries were removed while the pass ran
        if (rc != ERROR_SUCCESS) {
            GetAppLog().Write(
                LOG_ERR, kSource, L"Subkey %u, Code: %i", static_cast<unsigned>(index), static_cast<int>(rc));
            continue;
        }
        const std::wstring keyName(name, nameChars);
        std::wstring command;
        CQlbResult read = ReadUninstallString(hive, keyPath + L"\\" + keyName, view64, command);
        if (!read.m_bOk) {
            // An entry without UninstallString is common; anything else is worth a line.
            if (read.m_nCode != ERROR_FILE_NOT_FOUND)
                GetAppLog().Write(LOG_ERR, kSource, L"%s, Code: %i", keyName.c_str(), read.m_nCode);
            continue;
        }
        // exe is lower-case, like the system folder text, so the search below ignores the casing
        // stored in the registry.
        const std::wstring exe = GetUninstallExe(command);
        // A 32-bit process on 64-bit Windows sees another folder there.
        if (m_config.m_bSkipSystemFolder && !m_config.m_sSystemFolder.empty()
            && exe.find(m_config.m_sSystemFolder) != std::wstring::npos)
            continue;
        // An empty exe, from a Windows Installer or rundll32 command, counts as present and is
        // never listed. The stored flags are normalised to 0 or 1.
        if (!FileExists(exe) && !IsListed(keyName, machine, view64))
            m_scanning.push_back(SZombieEntry { view64 ? 1 : 0, machine ? 1 : 0, keyName });
    }
    return result;
}

CQlbResult CZombieSearch::ReadUninstallString(HKEY hive, const std::wstring& subkeyPath, int view64, std::wstring& text)
{
    CQlbResult result;
    CRegKey key;
    LONG rc = key.Open(hive, subkeyPath, AccessOf(view64));
    if (rc == ERROR_SUCCESS) {
        std::wstring value;
        rc = key.QueryString(L"UninstallString", value);
        // A value of another type is no command: it counts as missing.
        if (rc == ERROR_UNSUPPORTED_TYPE)
            rc = ERROR_FILE_NOT_FOUND;
        if (rc == ERROR_SUCCESS)
            text.swap(value);
    }
    if (rc != ERROR_SUCCESS)
        QLB_SET_ERROR_CODE(result, rc, kSource);
    return result;
}

std::wstring CZombieSearch::GetUninstallExe(const std::wstring& command)
{
    const std::wstring lower = Lower(command);
    // Matches the text anywhere in the command, so "MsiExec.exe /X{...}" or any command mentioning
    // rundll32 gives empty text.
    if (lower.find(L"msiexec") != std::wstring::npos || lower.find(L"rundll32") != std::wstring::npos)
        return std::wstring();
    return ExtractExePath(lower);
}

std::wstring CZombieSearch::ExtractExePath(const std::wstring& command)
{
    // Lower-cases again because the function is public and may be given a command directly.
    const std::wstring lower = Lower(command);
    size_t colon = lower.find(L":\\");
    // Skips each ":\" not preceded by a letter a-z, so the drive letter sits at colon - 1.
    while (colon != std::wstring::npos && !(colon > 0 && lower[colon - 1] >= L'a' && lower[colon - 1] <= L'z'))
        colon = lower.find(L":\\", colon + 1);
    if (colon == std::wstring::npos)
        return std::wstring();
    const size_t exe = lower.find(L".exe", colon);
    if (exe == std::wstring::npos)
        return std::wstring();
    return lower.substr(colon - 1, exe + 4 - (colon - 1));
}

BOOL CZombieSearch::FileExists(const std::wstring& path)
{
    if (path.empty())
        return TRUE;
    // The path comes from the registry: a wildcard in it would let a search
    // find some other file and make a missing uninstaller look present.
    if (path.find_first_of(L"*?") != std::wstring::npos)
        return FALSE;
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}

// For a machine-hive entry on 64-bit Windows, an earlier row from the other machine view does not
// count, so one key name may be listed once for each view. Otherwise, any earlier row with that
// name counts.
bool CZombieSearch::IsListed(const std::wstring& keyName, int machine, int view64) const
{
    for (const SZombieEntry& entry : m_scanning) {
        if (entry.m_sKeyName != keyName)
            continue;
        // The other view of the machine hive on 64-bit Windows is a key of
        // its own, removed on its own: it gets a row of its own.
        const bool otherKey = m_config.m_bMachineViewsDiffer && machine != 0 && entry.m_nMachine != 0
            && entry.m_n64BitView != (view64 != 0 ? 1 : 0);
        if (!otherKey)
            return true;
    }
    return false;
}

int CZombieSearch::GetCount() const
{
    // Each getter locks the store separately, so a count and a later index read may come from two
    // different finished searches.
    std::lock_guard<std::mutex> guard(m_outcome->m_lock);
    return static_cast<int>(m_outcome->m_entries.size());
}

std::wstring CZombieSearch::GetKeyName(int index) const
{
    std::lock_guard<std::mutex> guard(m_outcome->m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_outcome->m_entries.size())
        return std::wstring();
    return m_outcome->m_entries[index].m_sKeyName;
}

int CZombieSearch::IsMachineEntry(int index) const
{
    std::lock_guard<std::mutex> guard(m_outcome->m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_outcome->m_entries.size())
        return 0;
    return m_outcome->m_entries[index].m_nMachine;
}

int CZombieSearch::Is64BitEntry(int index) const
{
    std::lock_guard<std::mutex> guard(m_outcome->m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_outcome->m_entries.size())
        return 0;
    return m_outcome->m_entries[index].m_n64BitView;
}

CQlbResult CZombieSearch::GetResult() const
{
    std::lock_guard<std::mutex> guard(m_outcome->m_lock);
    return m_outcome->m_result;
}
