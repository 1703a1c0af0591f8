// Registry helpers of the helper library.
#include "foundation/QlbHelper.h"

#include "foundation/RegKey.h"

BOOL ReadRegistryString(HKEY root, const wchar_t* subkey, const wchar_t* valueName, std::wstring& value, REGSAM view)
{
    if (root == nullptr || subkey == nullptr)
        return FALSE;
    CRegKey key;
    // view is added to KEY_READ, so a caller can pick the 32-bit or 64-bit registry view.
    if (key.Open(root, subkey, KEY_READ | view) != ERROR_SUCCESS)
        return FALSE;
    return key.QueryString(valueName, value) == ERROR_SUCCESS;
}

BOOL ReadRegistryDword(HKEY root, const wchar_t* subkey, const wchar_t* valueName, DWORD& value, REGSAM view)
{
    if (subkey == nullptr)
        return FALSE;
    CRegKey key;
    // Unlike the string reader, a null root falls back to HKEY_LOCAL_MACHINE.
    if (key.Open(root != nullptr ? root : HKEY_LOCAL_MACHINE, subkey, KEY_READ | view) != ERROR_SUCCESS)
        return FALSE;
    return key.QueryDword(valueName, value) == ERROR_SUCCESS;
}

// Deletes depth first; if a child cannot be deleted, the loop stops, but deleting the key itself
// is still tried and that result is returned.
LONG DeleteRegistryTree(HKEY root, const wchar_t* subkey, REGSAM view)
{
    if (root == nullptr || subkey == nullptr || *subkey == L'\0')
        return ERROR_INVALID_PARAMETER; // an empty path would delete the root's whole tree
    CRegKey key;
    LONG rc = key.Open(root, subkey, KEY_ALL_ACCESS | view);
    if (rc != ERROR_SUCCESS)
        return rc;
    // Always the first subkey: each deletion moves the next one to the front.
    for (;;) {
        wchar_t name[MAX_PATH + 1];
        DWORD length = MAX_PATH + 1;
        const LONG enumRc = RegEnumKeyExW(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (enumRc != ERROR_SUCCESS)
            break;
        rc = DeleteRegistryTree(key.Get(), name, view);
        if (rc != ERROR_SUCCESS)
            break;
    }
    // The handle is closed before the key it refers to is deleted.
    key.Close();
    return CRegKey::DeleteKey(root, subkey, view);
}
