// Settings values and the three binary records of the settings key.
#include "foundation/SettingsStore.h"

BOOL CQlbSettingsStore::ReadDword(const wchar_t* name, DWORD& value)
{
    CRegKey key;
    // Each reader opens the settings key read-only for this call alone; a failed open skips the
    // query, and the open's code is the one logged.
    LONG rc = OpenStoreKey(REG_KEY_SETTINGS, KEY_QUERY_VALUE, key);
    if (rc == ERROR_SUCCESS)
        rc = QueryDwordValue(key, name, value);
    key.Close();
    LogRegistryError(rc, name);
    return rc == ERROR_SUCCESS;
}

BOOL CQlbSettingsStore::ReadString(const wchar_t* name, std::wstring& value)
{
    CRegKey key;
    LONG rc = OpenStoreKey(REG_KEY_SETTINGS, KEY_QUERY_VALUE, key);
    if (rc == ERROR_SUCCESS)
        rc = QueryTextValue(key, name, value);
    key.Close();
    LogRegistryError(rc, name);
    return rc == ERROR_SUCCESS;
}

BOOL CQlbSettingsStore::ReadBinary(const wchar_t* name, void* buffer, DWORD& size)
{
    // size is both input and output: the caller's expected byte count going in, and the stored
    // size (0 when it could not be asked) coming out.
    const DWORD expected = size;
    DWORD stored = 0;
    CRegKey key;
    LONG rc = OpenStoreKey(REG_KEY_SETTINGS, KEY_QUERY_VALUE, key);
    if (rc == ERROR_SUCCESS)
        rc = QueryBinaryValue(key, name, buffer, expected, stored);
    key.Close();
    // A value of another size is not read; that is no registry failure, and
    // the stored size lets the caller migrate an older form.
    bool otherSize = rc == ERROR_MORE_DATA && stored != expected;
    // Example: expecting 24 bytes when 20 are stored gives ERROR_MORE_DATA, nothing logged, size
    // 20 and FALSE; a short read after a matching size is still logged.
    if (!otherSize)
        LogRegistryError(rc, name);
    size = stored;
    return rc == ERROR_SUCCESS;
}

BOOL CQlbSettingsStore::WriteDword(const wchar_t* name, DWORD value)
{
    CRegKey key;
    // The hook is asked first, so a refusal fails the write before the key is created.
    LONG rc = AskWriteHook(REG_KEY_SETTINGS, name);
    if (rc == ERROR_SUCCESS)
        rc = CreateStoreKey(REG_KEY_SETTINGS, KEY_SET_VALUE, key);
    if (rc == ERROR_SUCCESS)
        rc = key.SetDword(name, value);
    key.Close();
    LogRegistryError(rc, name);
    return rc == ERROR_SUCCESS;
}

BOOL CQlbSettingsStore::WriteString(const wchar_t* name, const std::wstring& text, DWORD byteCount)
{
    // More bytes than the text and its NUL would be read past its end; more
    // than the readers take would never read back.
    if (byteCount > (text.size() + 1) * sizeof(wchar_t) || byteCount > kMaxTextBytes) {
        // Example: for the text "abc", 6 bytes stores it without its NUL, 8 stores it with the
        // NUL, and 10 is refused.
        LogRegistryError(ERROR_INVALID_PARAMETER, name);
        return FALSE;
    }
    CRegKey key;
    LONG rc = AskWriteHook(REG_KEY_SETTINGS, name);
    if (rc == ERROR_SUCCESS)
        rc = CreateStoreKey(REG_KEY_SETTINGS, KEY_SET_VALUE, key);
    if (rc == ERROR_SUCCESS)
        rc = RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), byteCount);
    key.Close();
    LogRegistryError(rc, name);
    return rc == ERROR_SUCCESS;
}

BOOL CQlbSettingsStore::WriteBinary(const wchar_t* name, const void* data, DWORD size)
{
    CRegKey key;
    LONG rc = AskWriteHook(REG_KEY_SETTINGS, name);
    if (rc == ERROR_SUCCESS)
        rc = CreateStoreKey(REG_KEY_SETTINGS, KEY_SET_VALUE, key);
    if (rc == ERROR_SUCCESS)
        rc = key.SetBinary(name, data, size);
    key.Close();
    LogRegistryError(rc, name);
    return rc == ERROR_SUCCESS;
}

BOOL CQlbSettingsStore::DeleteValue(const wchar_t* name)
{
    CRegKey key;
    LONG rc = AskWriteHook(REG_KEY_SETTINGS, name);
    if (rc == ERROR_SUCCESS)
        rc = CreateStoreKey(REG_KEY_SETTINGS, KEY_SET_VALUE, key);
    if (rc == ERROR_SUCCESS)
        rc = key.DeleteValue(name);
    // Any code other than ERROR_SUCCESS gives FALSE, and unlike the other writers nothing is
    // logged.
    return rc == ERROR_SUCCESS;
}

BOOL CQlbSettingsStore::ReadFilter(SFilterSettings& filter)
{
    DWORD stored = 0;
    {
        CRegKey key;
        // The size is asked on a key that closes at the end of this block, before ReadBinary opens
        // its own.
        if (OpenStoreKey(REG_KEY_SETTINGS, KEY_QUERY_VALUE, key) != ERROR_SUCCESS
            || QueryValueSize(key, SET_FILTER, stored) != ERROR_SUCCESS)
            return FALSE;
    }
    // Only the two known forms: a larger value would not fit the record.
    if (stored != sizeof(SFilterSettings) && stored != kFilterSizeOld)
        return FALSE;
    SFilterSettings read;
    DWORD size = stored;
    // ReadBinary is asked for exactly the stored size, so either known form passes its size check.
    if (!ReadBinary(SET_FILTER, &read, size))
        return FALSE;
    // The old form gets m_showSystemPrograms set to 0 before the range checks.
    if (stored == kFilterSizeOld)
        read.m_showSystemPrograms = 0;
    // The flags must be 0 or 1 and the mask no larger than kFilterMaxMask; the caller's filter is
    // assigned only after every check passes.
    if (read.m_mask > kFilterMaxMask || read.m_showUnknownVersion > 1 || read.m_showSystemPrograms > 1)
        return FALSE;
    filter = read;
    return TRUE;
}

BOOL CQlbSettingsStore::ReadMainFrame(SMainFramePlacement& placement)
{
    SMainFramePlacement read;
    DWORD size = sizeof(read);
    if (!ReadBinary(SET_MAINFRAME, &read, size))
        return FALSE;
    // Each field is range-checked; one field out of bounds rejects the whole record, and placement
    // keeps its old value.
    if (read.m_left < kMainFrameMinLeft || read.m_left > kMainFrameMaxLeft || read.m_top < kMainFrameMinTop
        || read.m_top > kMainFrameMaxTop || read.m_width < 0 || read.m_width > kMainFrameMaxWidth || read.m_height < 0
        || read.m_height > kMainFrameMaxHeight || read.m_splitterHeight > kMainFrameMaxSplitter)
        return FALSE;
    placement = read;
    return TRUE;
}

BOOL CQlbSettingsStore::ReadSort(SSortSettings& sort)
{
    SSortSettings read;
    DWORD size = sizeof(read);
    if (!ReadBinary(SET_SORT, &read, size))
        return FALSE;
    // m_column must be below kSortColumnCount and m_ascending must be 0 or 1.
    if (read.m_column >= kSortColumnCount || read.m_ascending > 1)
        return FALSE;
    sort = read;
    return TRUE;
}
