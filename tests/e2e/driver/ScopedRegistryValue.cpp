/*
 * Saves one registry value when constructed and puts it back when destroyed, so a test may change
 * or delete it in between. The constructor records whether the value existed and, if so, its raw
 * type and bytes; the destructor either deletes the value or writes those bytes back with the same
 * type, creating the key again when it has gone.
 */
#include "ScopedRegistryValue.h"

namespace e2e {

CScopedRegistryValue::CScopedRegistryValue(HKEY root, const std::wstring& keyPath, const std::wstring& name)
    : m_root(root)
    , m_keyPath(keyPath)
    , m_name(name)
{
    CRegKey key;
    // A missing key and a missing value both count as not existing, and the destructor then
    // deletes whatever the test left.
    m_existed = key.Open(m_root, m_keyPath, KEY_QUERY_VALUE) == ERROR_SUCCESS
        && key.QueryRaw(m_name.c_str(), m_type, m_data) == ERROR_SUCCESS;
}

CScopedRegistryValue::~CScopedRegistryValue()
{
    if (!m_existed) {
        Delete();
        return;
    }
    CRegKey key;
    if (key.Create(m_root, m_keyPath, KEY_SET_VALUE) == ERROR_SUCCESS)
        RegSetValueExW(key.Get(), m_name.c_str(), 0, m_type, m_data.empty() ? nullptr : m_data.data(),
            static_cast<DWORD>(m_data.size()));
}

LONG CScopedRegistryValue::SetString(const std::wstring& value)
{
    CRegKey key;
    const LONG result = key.Create(m_root, m_keyPath, KEY_SET_VALUE);
    return result != ERROR_SUCCESS ? result : key.SetString(m_name.c_str(), value);
}

LONG CScopedRegistryValue::SetDword(DWORD value)
{
    CRegKey key;
    const LONG result = key.Create(m_root, m_keyPath, KEY_SET_VALUE);
    return result != ERROR_SUCCESS ? result : key.SetDword(m_name.c_str(), value);
}

LONG CScopedRegistryValue::Delete()
{
    CRegKey key;
    const LONG result = key.Open(m_root, m_keyPath, KEY_SET_VALUE);
    // A missing key or value is already the wanted state, so both count as success; any other
    // error is returned unchanged.
    if (result == ERROR_FILE_NOT_FOUND)
        return ERROR_SUCCESS;
    if (result != ERROR_SUCCESS)
        return result;
    const LONG deleted = key.DeleteValue(m_name.c_str());
    return deleted == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : deleted;
}

bool CScopedRegistryValue::ReadString(std::wstring& value) const
{
    CRegKey key;
    return key.Open(m_root, m_keyPath, KEY_QUERY_VALUE) == ERROR_SUCCESS
        && key.QueryString(m_name.c_str(), value) == ERROR_SUCCESS;
}

bool CScopedRegistryValue::ReadDword(DWORD& value) const
{
    CRegKey key;
    return key.Open(m_root, m_keyPath, KEY_QUERY_VALUE) == ERROR_SUCCESS
        && key.QueryDword(m_name.c_str(), value) == ERROR_SUCCESS;
}

} // namespace e2e
