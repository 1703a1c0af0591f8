/*
 * Loads every value of one key into a vector of name, type and bytes, using one RegQueryInfoKeyW
 * call and one RegEnumValueW pass, and answers later reads from that copy. Find looks a name up
 * linearly with SameName's case-blind match. Each reader applies CRegKey's size, type and
 * termination rules to the stored bytes. Fingerprint hashes a value's type, size and bytes.
 */
#include "foundation/RegValueSet.h"

#include <cstring>
#include <cwchar>

LONG CRegValueSet::Load(const CRegKey& key)
{
    // Cleared first, so every failure return leaves an empty set with zero subkeys and a zero
    // time.
    m_values.clear();
    m_subKeys = 0;
    m_lastWrite = 0;
    if (!key.IsOpen())
        return ERROR_INVALID_HANDLE;
    DWORD subKeys = 0;
    DWORD count = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    FILETIME lastWrite = {};
    LONG rc = RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &count, &longestName,
        &longestData, nullptr, &lastWrite);
    if (rc != ERROR_SUCCESS)
        return rc;
    // Checked before the buffers are sized, so a key holding one oversized value is not loaded at
    // all.
    if (longestData > kMaxLoadBytes)
        return ERROR_MORE_DATA;
    // RegQueryInfoKeyW reports the longest name without its NUL; the extra slot holds it.
    std::vector<wchar_t> name(longestName + 1);
    std::vector<BYTE> data(longestData + 1);
    std::vector<SValue> values;
    values.reserve(count);
    for (DWORD index = 0;; ++index) {
        // Both sizes are reset each round because the call writes back what it returned.
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(data.size());
        rc = RegEnumValueW(key.Get(), index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        // A value added or grown since the key was asked: read it value by value.
        if (rc != ERROR_SUCCESS)
            return rc;
        SValue value;
        value.name.assign(name.data(), nameLength);
        value.type = type;
        value.data.assign(data.begin(), data.begin() + size);
        values.push_back(std::move(value));
    }
    // Built in a local vector and swapped in only after the whole enumeration succeeded.
    m_values.swap(values);
    m_subKeys = subKeys;
    // Joins the two 32-bit halves of the FILETIME into one count.
    m_lastWrite = (static_cast<uint64_t>(lastWrite.dwHighDateTime) << 32) | lastWrite.dwLowDateTime;
    return ERROR_SUCCESS;
}

namespace {

// The registry's comparison of names, ordinal without case; names of plain
// ASCII letters, the usual case, are compared here.
bool SameName(const std::wstring& stored, const wchar_t* wanted, size_t wantedLength)
{
    if (stored.size() != wantedLength)
        return false;
    for (size_t i = 0; i < wantedLength; ++i) {
        wchar_t a = stored[i];
        wchar_t b = wanted[i];
        if (a == b)
            continue;
        // Outside ASCII the simple folding does not apply, so both whole names go to
        // CompareStringOrdinal with case ignored.
        if (a >= 0x80 || b >= 0x80)
            return CompareStringOrdinal(
                       stored.c_str(), static_cast<int>(stored.size()), wanted, static_cast<int>(wantedLength), TRUE)
                == CSTR_EQUAL;
        // Only a to z are folded: "Scan" and "SCAN" match, while '_' and '-' must be equal as they
        // stand.
        if (a >= L'a' && a <= L'z')
            a = static_cast<wchar_t>(a - L'a' + L'A');
        if (b >= L'a' && b <= L'z')
            b = static_cast<wchar_t>(b - L'a' + L'A');
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

const CRegValueSet::SValue* CRegValueSet::Find(const wchar_t* name) const
{
    // A null name means the key's default value, which is stored under the empty name.
    const wchar_t* wanted = name != nullptr ? name : L"";
    const size_t length = wcslen(wanted);
    for (const SValue& value : m_values)
        if (SameName(value.name, wanted, length))
            return &value;
    return nullptr;
}

LONG CRegValueSet::QueryString(const wchar_t* name, std::wstring& value, DWORD maxBytes) const
{
    const SValue* found = Find(name);
    if (found == nullptr)
        return ERROR_FILE_NOT_FOUND;
    // Beyond the caller's bound the value is too large for it; beyond the
    // general one it counts as corrupt.
    const bool general = maxBytes >= CRegKey::kMaxValueSize;
    // Size is checked before type, in CRegKey's order: with maxBytes 512, a 600-byte value is
    // ERROR_MORE_DATA whatever its type.
    if (found->data.size() > (general ? CRegKey::kMaxValueSize : maxBytes))
        return general ? ERROR_INVALID_DATA : ERROR_MORE_DATA;
    if (found->type != REG_SZ && found->type != REG_EXPAND_SZ)
        return ERROR_UNSUPPORTED_TYPE;
    std::wstring text(found->data.size() / sizeof(wchar_t), L'\0');
    // Copied with memcpy because the byte vector need not be aligned for wchar_t; an odd trailing
    // byte is dropped.
    if (!text.empty())
        memcpy(&text[0], found->data.data(), text.size() * sizeof(wchar_t));
    const size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
        text.resize(nul);
    value.swap(text);
    return ERROR_SUCCESS;
}

LONG CRegValueSet::QueryDword(const wchar_t* name, DWORD& value) const
{
    const SValue* found = Find(name);
    if (found == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (found->type != REG_DWORD || found->data.size() != sizeof(DWORD))
        return ERROR_UNSUPPORTED_TYPE;
    memcpy(&value, found->data.data(), sizeof(DWORD));
    return ERROR_SUCCESS;
}

LONG CRegValueSet::QueryExact(const wchar_t* name, void* buffer, DWORD size, DWORD& storedSize) const
{
    // Set before the lookup, so a missing value reports a stored size of 0.
    storedSize = 0;
    const SValue* found = Find(name);
    if (found == nullptr)
        return ERROR_FILE_NOT_FOUND;
    storedSize = static_cast<DWORD>(found->data.size());
    if (storedSize != size)
        return ERROR_MORE_DATA;
    if (size != 0)
        memcpy(buffer, found->data.data(), size);
    return ERROR_SUCCESS;
}

bool CRegValueSet::Holds(const wchar_t* name, DWORD type, const void* data, DWORD size) const
{
    const SValue* found = Find(name);
    // A size of 0 skips memcmp, so an empty value matches even with a null data pointer.
    return found != nullptr && found->type == type && found->data.size() == size
        && (size == 0 || memcmp(found->data.data(), data, size) == 0);
}

uint64_t CRegValueSet::Fingerprint(const wchar_t* name) const
{
    const SValue* found = Find(name);
    return found != nullptr ? Fingerprint(found->type, found->data.data(), static_cast<DWORD>(found->data.size())) : 0;
}

uint64_t CRegValueSet::Fingerprint(DWORD type, const void* data, DWORD size)
{
    // FNV-1a over the type, the size and the bytes, then a final mix
    // (MurmurHash3's), so that values that differ in one byte differ in about
    // half of the bits.
    uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](const BYTE* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    };
    // Type and size are hashed before the bytes, so an empty REG_SZ and an empty REG_BINARY get
    // different fingerprints.
    add(reinterpret_cast<const BYTE*>(&type), sizeof(type));
    add(reinterpret_cast<const BYTE*>(&size), sizeof(size));
    if (size != 0)
        add(static_cast<const BYTE*>(data), size);
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    hash ^= hash >> 33;
    // 0 is kept for a missing value, so a hash of 0 becomes 1.
    return hash != 0 ? hash : 1;
}
