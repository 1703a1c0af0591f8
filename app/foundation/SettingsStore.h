#pragma once
// The settings store: the program's persistent settings in HKCU below
// REG_KEY_ROOT, in the native registry view, and the rules every registry
// topic of the program shares.
//
// A store is a plain object made wherever a value is needed: every call
// opens its key, does its work and closes the key again, so no handle is kept
// and threads may use instances of their own at the same time. A failed
// registry call is logged at LOG_ERR under "Registry" as "%s, Code: %i"
// (LogRegistryError), except code 0 and a missing key given by its path.
// Reads leave their out-parameter unchanged on failure, so a caller that set
// its default first keeps it.
//
// The class is split by topic: SettingsStore.cpp (shared helpers),
// SettingsStoreValues.cpp (settings and records), SettingsStoreSecure.cpp
// (encrypted values), SettingsStoreAutoStart.cpp (the autostart entry),
// SettingsStoreWatch.cpp (the uninstall-key watcher). The registry store of
// the program model (product cache, messages, history) derives from it in
// the inventory library: inventory/store/QlbRegistryManager.h.
#include <windows.h>

#include <functional>
#include <string>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"

class CQlbSettingsStore {
public:
    explicit CQlbSettingsStore(HWND notifyWindow = nullptr);
    virtual ~CQlbSettingsStore();
    CQlbSettingsStore(const CQlbSettingsStore&) = delete;
    CQlbSettingsStore& operator=(const CQlbSettingsStore&) = delete;

    HWND GetNotifyWindow() const { return m_notifyWindow; }

    // --- Settings (REG_KEY_SETTINGS) ---
    // Only a REG_DWORD of exactly 4 bytes (a text "1" is no DWORD).
    BOOL ReadDword(const wchar_t* name, DWORD& value);
    // Only REG_SZ or REG_EXPAND_SZ (not expanded): the text up to its first
    // NUL or its stored length, whichever comes first.
    BOOL ReadString(const wchar_t* name, std::wstring& value);
    // TRUE only when the stored size equals size and the value was read; else
    // FALSE and size receives the stored size (0 when it could not be asked).
    BOOL ReadBinary(const wchar_t* name, void* buffer, DWORD& size);
    // The writers create the settings key when it is missing.
    BOOL WriteDword(const wchar_t* name, DWORD value);
    // byteCount: the caller decides whether it includes the terminating NUL;
    // more than the text and its NUL hold, or than kMaxTextBytes, is refused.
    BOOL WriteString(const wchar_t* name, const std::wstring& text, DWORD byteCount);
    BOOL WriteBinary(const wchar_t* name, const void* data, DWORD size);
    // TRUE when the value was deleted; logs nothing.
    BOOL DeleteValue(const wchar_t* name);

    // The records; TRUE only when the stored record was read and lies within
    // its bounds. On FALSE the caller's record is unchanged. Writers store them
    // with WriteBinary.
    BOOL ReadFilter(SFilterSettings& filter);
    BOOL ReadMainFrame(SMainFramePlacement& placement);
    BOOL ReadSort(SSortSettings& sort);

    // --- Encrypted values (the proxy password Pass) ---
    // Stored with DPAPI for the current user. Texts over kMaxSecureChars are
    // refused, as they could not be read back.
    BOOL SecureRead(const wchar_t* name, std::wstring& text);
    BOOL SecureWrite(const wchar_t* name, const std::wstring& text);

    // --- Autostart entry (HKCU REG_KEY_RUN, value QLB_AUTOSTART_VALUE) ---
    // The command the entry holds: the quoted program path and " -A".
    static std::wstring AutoStartCommand(const std::wstring& programPath);
    // TRUE when the entry exists; matches tells whether it equals the command
    // for programPath exactly (case-sensitive).
    BOOL ReadAutoStart(const std::wstring& programPath, BOOL& matches);
    // Writes (on) or removes the entry. FALSE, with nothing changed, when the
    // program path is empty; removing an absent entry is TRUE.
    BOOL WriteAutoStart(BOOL on, const std::wstring& programPath);

    // --- Uninstall-key watcher (UninstallWatcher.h) ---
    // Starts the one watcher of the process for the notification window.
    BOOL StartUninstallWatch();
    // Stops it and waits for its thread, dispatching what it sends meanwhile.
    static void StopUninstallWatch();

    // --- Logging rules, shared by every topic ---
    // code 0: nothing; code 2 with a name that begins with "SOFTWARE" (a key
    // given by its path): nothing; otherwise "%s, Code: %i" under "Registry".
    static void LogRegistryError(LONG code, const wchar_t* name);
    // "%s Code: %i" (step, code) under "SecureWrite" or "SecureRead".
    static void LogSecureError(LONG code, BOOL writing, const wchar_t* step);

    // --- Write hook, for tests ---
    // Asked before every write of a store (settings values and their
    // deletion, encrypted values, the autostart entry) with the key path and
    // the value name; a code other than ERROR_SUCCESS fails that write with
    // the code, as a registry that refuses it would (Wine does not enforce
    // registry permissions). Returns the hook it replaces; empty: none.
    using WriteHook = std::function<LONG(const wchar_t* keyPath, const wchar_t* valueName)>;
    static WriteHook SetWriteHook(WriteHook hook);

    // --- Helpers shared by every topic file ---
    // The store's keys: HKCU, native view (KEY_WOW64_64KEY is ignored on
    // 32-bit Windows). Return the registry's code.
    static LONG OpenStoreKey(const std::wstring& path, REGSAM access, CRegKey& key);
    static LONG CreateStoreKey(const std::wstring& path, REGSAM access, CRegKey& key);
    // The write hook's answer for a value (ERROR_SUCCESS without a hook).
    static LONG AskWriteHook(const wchar_t* keyPath, const wchar_t* valueName);
    // Value reads on an open key, out unchanged on failure; the rules of
    // CRegKey's readers, which these forward to: a DWORD only as REG_DWORD of
    // exactly 4 bytes, a text only as REG_SZ or REG_EXPAND_SZ, read at its
    // stored size up to maxBytes (a longer value: ERROR_MORE_DATA) and ending
    // at its first NUL. Another type or size: ERROR_UNSUPPORTED_TYPE.
    static LONG QueryDwordValue(const CRegKey& key, const wchar_t* name, DWORD& value);
    static LONG QueryTextValue(
        const CRegKey& key, const wchar_t* name, std::wstring& text, DWORD maxBytes = kMaxTextBytes);
    // Only a value of exactly size bytes is read (a different size:
    // ERROR_MORE_DATA without reading); storedSize receives the stored size,
    // 0 when it could not be asked.
    static LONG QueryBinaryValue(const CRegKey& key, const wchar_t* name, void* buffer, DWORD size, DWORD& storedSize);
    static LONG QueryValueSize(const CRegKey& key, const wchar_t* name, DWORD& size);

    // Texts the store writes read back up to this size; larger stored values count as corrupt.
    static const DWORD kMaxTextBytes = 32 * 1024;
    static const size_t kMaxSecureChars = 255;
    // An encrypted value read back is at most this large (a DPAPI blob of
    // kMaxSecureChars characters fits with room to spare).
    static const DWORD kMaxSecureBytes = 4096;
    static const REGSAM kStoreView = KEY_WOW64_64KEY;

private:
    HWND m_notifyWindow;
};

// Name of the autostart value in REG_KEY_RUN.
#define QLB_AUTOSTART_VALUE L"Quellbrook"
