// The file versions of the registry store: what the executable version search
// read from each file, in HKCU REG_KEY_FILEVERSIONS, one REG_BINARY value per
// file named by the file's key (CFileVersionCache::KeyOf): the size (8
// bytes), the last write time (8 bytes), a flag word (4 bytes, 1 = the file
// has a version) and the version text (UTF-16, no terminator, at most
// kMaxStoredVersionChars).
//
// The whole key is read with one enumeration, and only what a search changed
// is written back, so a search over unchanged files costs a read of the key.
// A value of another type or shape, or one whose name is not a key (as a
// folding of earlier builds left some), is not used and goes at the next
// complete search: its file is read again once.
#include "inventory/store/QlbRegistryManager.h"

#include <cstring>
#include <vector>

#include "inventory/model/FileVersionCache.h"

namespace {

const DWORD kHeaderBytes = 8 + 8 + 4;
const DWORD kMaxStoredVersionChars = 64;
const DWORD kMaxEntryBytes = kHeaderBytes + kMaxStoredVersionChars * sizeof(wchar_t);
const DWORD kHasVersion = 1;

bool DecodeEntry(const BYTE* data, DWORD size, SFileVersionEntry& entry)
{
    if (size < kHeaderBytes || size > kMaxEntryBytes || (size - kHeaderBytes) % sizeof(wchar_t) != 0)
        return false;
    DWORD flags = 0;
    memcpy(&entry.stamp.size, data, 8);
    memcpy(&entry.stamp.writeTime, data + 8, 8);
    memcpy(&flags, data + 16, 4);
    if ((flags & ~kHasVersion) != 0)
        return false;
    entry.hasVersion = (flags & kHasVersion) != 0;
    const size_t chars = (size - kHeaderBytes) / sizeof(wchar_t);
    entry.version.assign(chars, L'\0');
    if (chars != 0)
        memcpy(&entry.version[0], data + kHeaderBytes, chars * sizeof(wchar_t));
    // A file without a version stores no text, and a version is never empty.
    return entry.hasVersion != entry.version.empty();
}

// Only an entry that DecodeEntry takes back (see IsStorable).
std::vector<BYTE> EncodeEntry(const SFileVersionEntry& entry)
{
    const size_t chars = entry.hasVersion ? entry.version.size() : 0;
    std::vector<BYTE> data(kHeaderBytes + chars * sizeof(wchar_t));
    const DWORD flags = entry.hasVersion ? kHasVersion : 0;
    memcpy(data.data(), &entry.stamp.size, 8);
    memcpy(data.data() + 8, &entry.stamp.writeTime, 8);
    memcpy(data.data() + 16, &flags, 4);
    if (flags != 0)
        memcpy(data.data() + kHeaderBytes, entry.version.data(), chars * sizeof(wchar_t));
    return data;
}

bool IsStorable(const SFileVersionEntry& entry)
{
    return entry.hasVersion ? !entry.version.empty() && entry.version.size() <= kMaxStoredVersionChars
                            : entry.version.empty();
}

} // namespace

BOOL CQlbRegistryManager::ReadFileVersions(CFileVersionCache& cache)
{
    CRegKey key;
    LONG code = OpenStoreKey(REG_KEY_FILEVERSIONS, KEY_QUERY_VALUE, key);
    if (code != ERROR_SUCCESS) {
        LogRegistryError(code, REG_KEY_FILEVERSIONS);
        return code == ERROR_FILE_NOT_FOUND;
    }
    // Value names are at most 16,383 characters.
    std::vector<wchar_t> name(16384);
    BYTE data[kMaxEntryBytes];
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD size = sizeof(data);
        code = RegEnumValueW(key.Get(), index, name.data(), &nameLength, nullptr, &type, data, &size);
        if (code == ERROR_NO_MORE_ITEMS)
            break;
        if (code != ERROR_SUCCESS && code != ERROR_MORE_DATA)
            break;
        const std::wstring valueName(name.data(), nameLength < name.size() ? nameLength : 0);
        SFileVersionEntry entry;
        if (code == ERROR_SUCCESS && type == REG_BINARY && DecodeEntry(data, size, entry)
            && CFileVersionCache::KeyOf(valueName) == valueName)
            cache.Load(valueName, entry);
        else if (!valueName.empty())
            cache.LoadUnusable(valueName);
    }
    LogRegistryError(code == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : code, L"ReadFileVersions");
    return code == ERROR_NO_MORE_ITEMS;
}

BOOL CQlbRegistryManager::WriteFileVersions(CFileVersionCache& cache)
{
    if (cache.GetChanged().empty() && cache.GetDropped().empty())
        return TRUE;
    CRegKey key;
    LONG code = CreateStoreKey(REG_KEY_FILEVERSIONS, KEY_QUERY_VALUE | KEY_SET_VALUE, key);
    if (code != ERROR_SUCCESS) {
        LogRegistryError(code, L"WriteFileVersions");
        return FALSE;
    }
    BOOL result = TRUE;
    for (const std::wstring& name : cache.GetDropped()) {
        code = key.DeleteValue(name.c_str());
        if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND) {
            LogRegistryError(code, L"WriteFileVersions");
            result = FALSE;
        }
    }
    const std::map<std::wstring, SFileVersionEntry>& entries = cache.GetEntries();
    for (const std::wstring& name : cache.GetChanged()) {
        auto entry = entries.find(name);
        if (entry == entries.end())
            continue;
        if (IsStorable(entry->second)) {
            const std::vector<BYTE> data = EncodeEntry(entry->second);
            code = key.SetBinary(name.c_str(), data.data(), static_cast<DWORD>(data.size()));
        } else {
            // What would not read back as it is is not kept: the file is read again.
            code = key.DeleteValue(name.c_str());
            if (code == ERROR_FILE_NOT_FOUND)
                code = ERROR_SUCCESS;
        }
        if (code != ERROR_SUCCESS) {
            LogRegistryError(code, L"WriteFileVersions");
            result = FALSE;
        }
    }
    if (result)
        cache.ClearChanges();
    return result;
}
