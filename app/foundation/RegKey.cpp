/*
 * Wraps one owned HKEY with calls to open, create, read typed values, write, delete and enumerate,
 * each returning the Windows error code. Every typed reader goes through QueryBounded, which
 * checks the stored size against a bound before allocating; each reader then checks the type and
 * shapes the bytes. Each write, create or delete adds to a process-wide atomic counter before
 * calling the registry, so failed calls are counted too. Open and Create close any key already
 * held first.
 */
#include "foundation/RegKey.h"

#include <atomic>
#include <utility>

namespace {

// Relaxed order is enough: the counter is only read as a total and orders no other data.
std::atomic<unsigned long> g_writes { 0 };

void CountWrite() { g_writes.fetch_add(1, std::memory_order_relaxed); }

} // namespace

unsigned long CRegKey::GetWriteCount() { return g_writes.load(std::memory_order_relaxed); }

CRegKey::CRegKey(CRegKey&& other) noexcept
    : m_key(std::exchange(other.m_key, nullptr))
{
}

CRegKey& CRegKey::operator=(CRegKey&& other) noexcept
{
    // Without the self check, Close would shut the very key that is then taken from the same
    // object.
    if (this != &other) {
        Close();
        m_key = std::exchange(other.m_key, nullptr);
    }
    return *this;
}

LONG CRegKey::Open(HKEY root, const std::wstring& path, REGSAM access)
{
    // The held key is closed even when this open fails, so the object is then closed rather than
    // still on the old key.
    Close();
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(root, path.c_str(), 0, access, &key);
    if (rc == ERROR_SUCCESS)
        m_key = key;
    return rc;
}

LONG CRegKey::Create(HKEY root, const std::wstring& path, REGSAM access)
{
    Close();
    HKEY key = nullptr;
    // Counted before the call, so a failed create still adds one to GetWriteCount.
    CountWrite();
    LONG rc = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    if (rc == ERROR_SUCCESS)
        m_key = key;
    return rc;
}

void CRegKey::Close()
{
    if (m_key != nullptr) {
        RegCloseKey(m_key);
        m_key = nullptr;
    }
}

namespace {

// The raw value, read at its stored size while that is within maxBytes.
LONG QueryBounded(HKEY key, const wchar_t* name, DWORD maxBytes, LONG tooLarge, DWORD& type, std::vector<BYTE>& data)
{
    if (key == nullptr)
        return ERROR_INVALID_HANDLE;
    // Read at the stored size; the value may grow between the two calls, so retry.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        DWORD valueType = 0;
        LONG rc = RegQueryValueExW(key, name, nullptr, &valueType, nullptr, &size);
        if (rc != ERROR_SUCCESS)
            return rc;
        // The first call asks only the size, so an oversized value is refused with tooLarge before
        // any buffer is allocated; a 20 MiB value read through QueryRaw gives ERROR_INVALID_DATA.
        if (size > maxBytes)
            return tooLarge;
        std::vector<BYTE> buffer(size + sizeof(wchar_t));
        DWORD got = size;
        rc = RegQueryValueExW(key, name, nullptr, &valueType, buffer.data(), &got);
        // The value grew between the two calls; the next attempt asks its size again. After four
        // such races the loop gives up with ERROR_MORE_DATA.
        if (rc == ERROR_MORE_DATA)
            continue;
        if (rc != ERROR_SUCCESS)
            return rc;
        // got is the size the call actually returned, so the spare bytes of the buffer are
        // dropped.
        buffer.resize(got);
        type = valueType;
        // Swapped in only on success, so data keeps its old content on every error path.
        data.swap(buffer);
        return ERROR_SUCCESS;
    }
    return ERROR_MORE_DATA;
}

} // namespace

LONG CRegKey::QueryRaw(const wchar_t* name, DWORD& type, std::vector<BYTE>& data) const
{
    return QueryBounded(m_key, name, kMaxValueSize, ERROR_INVALID_DATA, type, data);
}

LONG CRegKey::QueryString(const wchar_t* name, std::wstring& value, DWORD maxBytes) const
{
    DWORD type = 0;
    std::vector<BYTE> data;
    // Beyond the caller's bound the value is too large for it; beyond the
    // general one it counts as corrupt.
    LONG rc = maxBytes < kMaxValueSize ? QueryBounded(m_key, name, maxBytes, ERROR_MORE_DATA, type, data)
                                       : QueryRaw(name, type, data);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_UNSUPPORTED_TYPE;
    // Whole characters only, and the text stops at its first NUL: the 6 stored bytes of "ab\0"
    // give 3 characters and then "ab"; 4 bytes of "ab" without a NUL give "ab" as well.
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
        text.resize(nul);
    value.swap(text);
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryDword(const wchar_t* name, DWORD& value) const
{
    DWORD type = 0;
    std::vector<BYTE> data;
    // With a bound of 4 bytes, a larger value reports ERROR_UNSUPPORTED_TYPE from the size query
    // alone, without being read.
    LONG rc = QueryBounded(m_key, name, sizeof(DWORD), ERROR_UNSUPPORTED_TYPE, type, data);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (type != REG_DWORD || data.size() != sizeof(DWORD))
        return ERROR_UNSUPPORTED_TYPE;
    value = *reinterpret_cast<const DWORD*>(data.data());
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryBinary(const wchar_t* name, std::vector<BYTE>& value) const
{
    DWORD type = 0;
    std::vector<BYTE> data;
    LONG rc = QueryRaw(name, type, data);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (type != REG_BINARY)
        return ERROR_UNSUPPORTED_TYPE;
    value.swap(data);
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryMultiString(const wchar_t* name, std::vector<std::wstring>& value) const
{
    DWORD type = 0;
    std::vector<BYTE> data;
    LONG rc = QueryRaw(name, type, data);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (type != REG_MULTI_SZ)
        return ERROR_UNSUPPORTED_TYPE;
    std::vector<std::wstring> items;
    const wchar_t* p = reinterpret_cast<const wchar_t*>(data.data());
    const wchar_t* end = p + data.size() / sizeof(wchar_t);
    // Each item ends at a NUL, and the list ends at an empty item or at the end of the data:
    // "a\0b\0\0" gives {"a","b"}, and an unterminated "a" still gives {"a"}.
    while (p < end && *p != L'\0') {
        const wchar_t* start = p;
        while (p < end && *p != L'\0')
            ++p;
        items.emplace_back(start, p);
        ++p;
    }
    value.swap(items);
    return ERROR_SUCCESS;
}

LONG CRegKey::SetString(const wchar_t* name, const std::wstring& value)
{
    if (m_key == nullptr)
        return ERROR_INVALID_HANDLE;
    CountWrite();
    // The size counts the terminating NUL, so "abc" is stored as 8 bytes.
    return RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

LONG CRegKey::SetDword(const wchar_t* name, DWORD value)
{
    if (m_key == nullptr)
        return ERROR_INVALID_HANDLE;
    CountWrite();
    return RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

LONG CRegKey::SetBinary(const wchar_t* name, const void* data, DWORD size)
{
    if (m_key == nullptr)
        return ERROR_INVALID_HANDLE;
    CountWrite();
    return RegSetValueExW(m_key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}

LONG CRegKey::SetMultiString(const wchar_t* name, const std::vector<std::wstring>& value)
{
    if (m_key == nullptr)
        return ERROR_INVALID_HANDLE;
    CountWrite();
    std::wstring block;
    for (const std::wstring& item : value) {
        block += item;
        block += L'\0';
    }
    // The second NUL closes the list: {"a","b"} becomes "a\0b\0\0" (10 bytes), and an empty vector
    // becomes a single NUL (2 bytes).
    block += L'\0';
    return RegSetValueExW(m_key, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(block.data()),
        static_cast<DWORD>(block.size() * sizeof(wchar_t)));
}

LONG CRegKey::DeleteValue(const wchar_t* name)
{
    if (m_key == nullptr)
        return ERROR_INVALID_HANDLE;
    CountWrite();
    return RegDeleteValueW(m_key, name);
}

LONG CRegKey::DeleteKey(HKEY parent, const wchar_t* name, REGSAM view)
{
    CountWrite();
    return RegDeleteKeyExW(parent, name, view, 0);
}

LONG CRegKey::EnumSubKeys(std::vector<std::wstring>& names) const
{
    if (m_key == nullptr)
        return ERROR_INVALID_HANDLE;
    std::vector<std::wstring> found;
    wchar_t name[256]; // registry key names are at most 255 characters
    for (DWORD index = 0;; ++index) {
        // Reset each round because RegEnumKeyExW writes back the name's length, without its NUL.
        DWORD length = ARRAYSIZE(name);
        LONG rc = RegEnumKeyExW(m_key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS)
            return rc;
        found.emplace_back(name, length);
    }
    // names is replaced only after the enumeration ends with ERROR_NO_MORE_ITEMS; an error partway
    // through leaves it as it was.
    names.swap(found);
    return ERROR_SUCCESS;
}

LONG CRegKey::EnumValueNames(std::vector<std::wstring>& names) const
{
    if (m_key == nullptr)
        return ERROR_INVALID_HANDLE;
    std::vector<std::wstring> found;
    std::vector<wchar_t> name(16384); // value names are at most 16,383 characters
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        LONG rc = RegEnumValueW(m_key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS)
            return rc;
        found.emplace_back(name.data(), length);
    }
    names.swap(found);
    return ERROR_SUCCESS;
}
