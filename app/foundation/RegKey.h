#pragma once
// An owned registry key. The view (KEY_WOW64_32KEY / KEY_WOW64_64KEY) is part
// of the access mask the caller passes: it is never chosen behind its back.
// Every call returns the Windows error code (ERROR_SUCCESS on success); on
// failure an out-parameter is left unchanged.
//
// The value readers are the program's one family for registry data, which
// any program of the user may have written: every value is read at its stored
// size (within a bound) and terminated here, and is taken only with its type:
// a DWORD only as REG_DWORD of exactly 4 bytes, a text only as REG_SZ or
// REG_EXPAND_SZ. Anything else is ERROR_UNSUPPORTED_TYPE.
#include <windows.h>

#include <string>
#include <vector>

class CRegKey {
public:
    CRegKey() = default;
    ~CRegKey() { Close(); }
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;
    CRegKey(CRegKey&& other) noexcept;
    CRegKey& operator=(CRegKey&& other) noexcept;

    LONG Open(HKEY root, const std::wstring& path, REGSAM access = KEY_READ);
    LONG Create(HKEY root, const std::wstring& path, REGSAM access = KEY_READ | KEY_WRITE);
    void Close();

    HKEY Get() const { return m_key; }
    bool IsOpen() const { return m_key != nullptr; }

    // REG_SZ or REG_EXPAND_SZ (not expanded), read at its stored size, with or
    // without a stored terminating NUL; the text ends at its first NUL. A
    // value larger than maxBytes is ERROR_MORE_DATA.
    LONG QueryString(const wchar_t* name, std::wstring& value, DWORD maxBytes = kMaxValueSize) const;
    // REG_DWORD of exactly 4 bytes.
    LONG QueryDword(const wchar_t* name, DWORD& value) const;
    LONG QueryBinary(const wchar_t* name, std::vector<BYTE>& value) const;
    LONG QueryMultiString(const wchar_t* name, std::vector<std::wstring>& value) const;
    // The raw value with its type; values larger than kMaxValueSize count as
    // corrupt (ERROR_INVALID_DATA).
    LONG QueryRaw(const wchar_t* name, DWORD& type, std::vector<BYTE>& data) const;

    LONG SetString(const wchar_t* name, const std::wstring& value);
    LONG SetDword(const wchar_t* name, DWORD value);
    LONG SetBinary(const wchar_t* name, const void* data, DWORD size);
    LONG SetMultiString(const wchar_t* name, const std::vector<std::wstring>& value);
    LONG DeleteValue(const wchar_t* name);
    // Deletes the subkey name of parent, which must have no subkeys of its
    // own, in the view given (RegDeleteKeyEx).
    static LONG DeleteKey(HKEY parent, const wchar_t* name, REGSAM view);

    // The names of the direct subkeys, in the order the registry enumerates them.
    LONG EnumSubKeys(std::vector<std::wstring>& names) const;
    LONG EnumValueNames(std::vector<std::wstring>& names) const;

    static const DWORD kMaxValueSize = 16u << 20;

    // The registry writes asked for through this class since the process
    // started, failed ones included: values set or deleted, keys created or
    // deleted. Benchmarks and tests count with it what a save writes.
    static unsigned long GetWriteCount();

private:
    HKEY m_key = nullptr;
};
