#pragma once
// Every value of an open key, read with one enumeration, for code that reads
// many values of a key or compares them before writing: one registry call per
// value instead of two per value asked for (and one per value asked for but
// missing).
//
// The readers take a value with exactly the rules of CRegKey's readers and the
// settings store's exact-size reader: the same types, sizes, bounds and error
// codes; a value the key does not hold is ERROR_FILE_NOT_FOUND. Names compare
// without regard to case, as the registry compares them.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RegKey.h"

class CRegValueSet {
public:
    // Reads the key's values and how many subkeys it has. On failure the set
    // is empty and the caller reads the key value by value instead.
    LONG Load(const CRegKey& key);

    DWORD GetSubKeyCount() const { return m_subKeys; }
    // The key's last-write time as RegQueryInfoKey gave it (a FILETIME).
    uint64_t GetLastWriteTime() const { return m_lastWrite; }
    size_t GetCount() const { return m_values.size(); }
    bool Contains(const wchar_t* name) const { return Find(name) != nullptr; }

    // CRegKey::QueryString with a bound below kMaxValueSize.
    LONG QueryString(const wchar_t* name, std::wstring& value, DWORD maxBytes) const;
    // CRegKey::QueryDword.
    LONG QueryDword(const wchar_t* name, DWORD& value) const;
    // CQlbSettingsStore::QueryBinaryValue: a value of any type, only when it
    // holds exactly size bytes (else ERROR_MORE_DATA; storedSize receives the
    // stored size, 0 for a missing value).
    LONG QueryExact(const wchar_t* name, void* buffer, DWORD size, DWORD& storedSize) const;
    // The value holds exactly this type and these bytes.
    bool Holds(const wchar_t* name, DWORD type, const void* data, DWORD size) const;

    // A 64-bit fingerprint of a value's type and bytes, never 0; 0 for a value
    // the key does not hold. Code that must know whether a value changed keeps
    // the fingerprint instead of the bytes: two values of one fingerprint hold
    // the same type and bytes but with a chance of about 2^-64.
    uint64_t Fingerprint(const wchar_t* name) const;
    static uint64_t Fingerprint(DWORD type, const void* data, DWORD size);

    // The largest value read at all; a key holding a larger one is not loaded.
    static const DWORD kMaxLoadBytes = 4u << 20;

private:
    struct SValue {
        std::wstring name;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    const SValue* Find(const wchar_t* name) const;

    std::vector<SValue> m_values;
    DWORD m_subKeys = 0;
    uint64_t m_lastWrite = 0;
};
