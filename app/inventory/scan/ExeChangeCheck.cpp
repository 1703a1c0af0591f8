#include "inventory/scan/ExeChangeCheck.h"

#include <windows.h>

#include <cwctype>

#include "inventory/model/SoftwareItem.h"
#include "inventory/scan/SoftwareScanner.h"

bool CExeChangeCheck::HasChanged(const CSoftwareItem& item)
{
    const std::wstring& path = item.GetExePath();
    if (path.empty() || !IsLocal(path))
        return false;
    SFileStamp now;
    if (!CSoftwareScanner::ReadFileStamp(path, now))
        // Still away: nothing new to read until it can be reached.
        return !item.GetExeStamp().IsUnreached();
    return now != item.GetExeStamp();
}

bool CExeChangeCheck::IsLocal(const std::wstring& path)
{
    // The version search keeps only full paths: a drive path or a share.
    if (path.size() < 3 || path[1] != L':' || path[2] != L'\\')
        return false;
    const wchar_t letter = static_cast<wchar_t>(towupper(path[0]));
    if (letter < L'A' || letter > L'Z')
        return false;
    unsigned& type = m_driveTypes[letter - L'A'];
    if (type == 0) {
        const wchar_t root[] = { letter, L':', L'\\', L'\0' };
        type = GetDriveTypeW(root);
        // Never 0 once asked: DRIVE_UNKNOWN is 0.
        if (type == DRIVE_UNKNOWN)
            type = DRIVE_NO_ROOT_DIR;
    }
    return type != DRIVE_REMOTE;
}
