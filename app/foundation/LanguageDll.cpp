/*
 * Finds language resource libraries, each a qlbrs.dll in its own subfolder of a language folder,
 * and matches subfolder titles to system locales by ISO 639 language or full locale code, ignoring
 * case. ScanLanguageFolders collects the subfolders; EnumInstalledLanguages pairs them with
 * supported locales and adds display names and LCIDs. GetLanguageDllPath picks the stored choice
 * or the user locale's folder, and the lookup functions map between folder paths, display names
 * and LCIDs in such a list. It also derives the user's time format with or without seconds.
 */
#include "foundation/LanguageDll.h"

#include "foundation/LocaleInfo.h"
#include "foundation/SettingsStore.h"
#include "foundation/ScopedHandle.h"

#include <cwchar>

const wchar_t kLanguageDllName[] = L"qlbrs.dll";

namespace {

std::wstring Lower(std::wstring text)
{
    if (!text.empty())
        ::CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

std::wstring LibraryPath(const std::wstring& folder) { return folder + L"\\" + kLanguageDllName; }

// EnumSystemLocalesW passes no context: the list being filled is this
// thread's, for the length of one enumeration.
thread_local std::vector<LCID>* t_locales = nullptr;

BOOL CALLBACK CollectLocale(LPWSTR text)
{
    // Locale strings are hexadecimal LCIDs; one that parses to 0 returns FALSE, which ends the
    // whole enumeration.
    const LCID lcid = static_cast<LCID>(wcstoul(text, nullptr, 16));
    if (lcid == 0)
        return FALSE;
    t_locales->push_back(lcid);
    return TRUE;
}

// A folder named by the locale's language ("de") or by the locale itself ("de-at").
bool IsFolderOfLocale(const std::wstring& title, const CLocaleInfo& locale)
{
    const std::wstring folder = Lower(title);
    return !folder.empty() && (folder == Lower(locale.GetIso639()) || folder == Lower(locale.GetCode()));
}

void EraseAll(std::wstring& text, const std::wstring& search)
{
    // The next search starts where the erased text was, so text joined by the removal is checked
    // again.
    for (size_t pos = text.find(search); pos != std::wstring::npos; pos = text.find(search, pos))
        text.erase(pos, search.size());
}

} // namespace

// Appends one entry for each subdirectory holding a file, not a folder, named qlbrs.dll; the title
// is the subfolder name, and the display name and LCID are left unset.
void ScanLanguageFolders(const std::wstring& langFolder, CLanguageDllList& list)
{
    if (langFolder.empty())
        return;
    WIN32_FIND_DATAW data = {};
    CScopedFind find(::FindFirstFileW((langFolder + L"\\*").c_str(), &data));
    if (!find.IsValid())
        return;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || wcscmp(data.cFileName, L".") == 0
            || wcscmp(data.cFileName, L"..") == 0)
            continue;
        const std::wstring folder = langFolder + L"\\" + data.cFileName;
        const DWORD attributes = ::GetFileAttributesW(LibraryPath(folder).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        SLanguageDll entry;
        entry.m_sFolderPath = folder;
        entry.m_sTitle = data.cFileName;
        list.push_back(entry);
    } while (::FindNextFileW(find.Get(), &data));
}

CQlbResult EnumInstalledLanguages(const std::wstring& langFolder, CLanguageDllList& list)
{
    CQlbResult result;
    list.clear();
    CLanguageDllList work;
    ScanLanguageFolders(langFolder, work);

    std::vector<LCID> locales;
    // The callback reads t_locales, so it must point at the list during the enumeration and be
    // cleared afterwards.
    t_locales = &locales;
    const BOOL enumerated = ::EnumSystemLocalesW(CollectLocale, LCID_SUPPORTED);
    t_locales = nullptr;
    if (!enumerated) {
        // On failure the list stays empty and the system error code is recorded.
        QLB_SET_ERROR_CODE(result, static_cast<int>(::GetLastError()), L"LanguageLoad");
        return result;
    }

    // Each locale claims at most one folder, and a claimed folder leaves work, so the first locale
    // in system order to match a folder wins it. A match by language gives the language name, a
    // match by full code the locale's display name; folders matching no locale never enter list.
    for (LCID lcid : locales) {
        if (work.empty())
            break;
        const CLocaleInfo locale(lcid);
        const std::wstring iso639 = Lower(locale.GetIso639());
        const std::wstring code = Lower(locale.GetCode());
        for (size_t i = work.size(); i-- > 0;) {
            const std::wstring title = Lower(work[i].m_sTitle);
            std::wstring displayName;
            if (title == iso639)
                displayName = locale.GetLanguageName();
            else if (title == code)
                displayName = locale.GetDisplayName();
            else
                continue;
            SLanguageDll entry = work[i];
            entry.m_sDisplayName = displayName;
            entry.m_lcid = lcid;
            list.push_back(entry);
            work.erase(work.begin() + i);
            break;
        }
    }
    return result;
}

std::wstring GetLanguageDllPath(const std::wstring& langFolder, const std::wstring& storedChoice, LCID userLcid)
{
    // A stored choice is a folder path and is used without checking that its library exists.
    if (!storedChoice.empty())
        return LibraryPath(storedChoice);
    CLanguageDllList folders;
    ScanLanguageFolders(langFolder, folders);
    const CLocaleInfo locale(userLcid);
    // Scanned from the back, so the last matching folder wins; an empty string means no folder
    // fits.
    for (size_t i = folders.size(); i-- > 0;) {
        if (IsFolderOfLocale(folders[i].m_sTitle, locale))
            return LibraryPath(folders[i].m_sFolderPath);
    }
    return std::wstring();
}

std::wstring GetLanguageDllPath(const std::wstring& langFolder)
{
    std::wstring choice;
    CQlbSettingsStore().ReadString(SET_LANGUAGEDLL, choice);
    return GetLanguageDllPath(langFolder, choice, ::GetUserDefaultLCID());
}

// The entry whose folder holds the library decides; a path with no entry gives userLcid.
LCID GetLanguageLcid(const CLanguageDllList& list, const std::wstring& dllPath, LCID userLcid)
{
    const size_t slash = dllPath.rfind(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : dllPath.substr(0, slash);
    for (const SLanguageDll& entry : list) {
        if (entry.m_sFolderPath == folder)
            return GetRequestLcid(entry.m_sTitle, entry.m_lcid, userLcid);
    }
    return userLcid;
}

LCID GetRequestLcid(const std::wstring& folderTitle, LCID languageLcid, LCID userLcid)
{
    // A folder that also fits the user's locale keeps the user LCID, so "de" with user de-AT
    // yields de-AT; otherwise the folder's own LCID is used.
    return IsFolderOfLocale(folderTitle, CLocaleInfo(userLcid)) ? userLcid : languageLcid;
}

LCID GetLanguageLcid(const CLanguageDllList& list, const std::wstring& langFolder)
{
    return GetLanguageLcid(list, GetLanguageDllPath(langFolder), ::GetUserDefaultLCID());
}

std::wstring GetLanguageDisplayName(const CLanguageDllList& list, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return std::wstring();
    return list[index].m_sDisplayName;
}

std::wstring FindLanguageDisplayName(const CLanguageDllList& list, const std::wstring& folderPath)
{
    for (const SLanguageDll& entry : list) {
        if (entry.m_sFolderPath == folderPath)
            return entry.m_sDisplayName;
    }
    return std::wstring();
}

std::wstring FindLanguageFolder(const CLanguageDllList& list, const std::wstring& displayName)
{
    for (const SLanguageDll& entry : list) {
        // When display names repeat, the first entry wins.
        if (entry.m_sDisplayName == displayName)
            return entry.m_sFolderPath;
    }
    return std::wstring();
}

std::wstring GetLocaleTimeFormat(bool keepSeconds)
{
    // At most 79 and 3 characters; a longer format or separator counts as unreadable.
    wchar_t format[80] = {};
    wchar_t separator[4] = {};
    // A result of 0 means failure, including a buffer too small for the text.
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, format, 80) <= 0
        || ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, 4) <= 0)
        return std::wstring();
    if (keepSeconds)
        return format;
    return RemoveTimeSeconds(format, separator);
}

// A separator followed by "ss" is removed first, so "HH:mm:ss" with ":" becomes "HH:mm"; only when
// no "ss" follows a separator is separator plus "s" removed, turning "h:m:s tt" into "h:m tt".
std::wstring RemoveTimeSeconds(const std::wstring& format, const std::wstring& separator)
{
    std::wstring text = format;
    const std::wstring twoDigits = separator + L"ss";
    if (text.find(twoDigits) != std::wstring::npos)
        EraseAll(text, twoDigits);
    else
        EraseAll(text, separator + L"s");
    return text;
}
