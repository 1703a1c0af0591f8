#pragma once
// The language resource libraries: "qlbrs.dll" in one sub-folder per language
// (named by its language code: de, en, pt-br, ...) of the program folder's
// "lang". Finds the installed ones, names them after the matching system
// locale, and decides which one to load at start-up.
#include "foundation/QlbResult.h"

#include <windows.h>

#include <string>
#include <vector>

struct SLanguageDll {
    std::wstring m_sFolderPath; // full path of the language sub-folder
    std::wstring m_sTitle; // the sub-folder's name, the language code
    std::wstring m_sDisplayName; // the language's own name, for the settings
    LCID m_lcid = 0; // the locale that matched the folder, 0 until matched
};

using CLanguageDllList = std::vector<SLanguageDll>;

extern const wchar_t kLanguageDllName[]; // "qlbrs.dll"

// Appends every sub-folder of langFolder that holds a qlbrs.dll, in the order
// the folder listing returns them; nothing when langFolder is empty.
void ScanLanguageFolders(const std::wstring& langFolder, CLanguageDllList& list);

// The installed libraries that match a supported system locale, with display
// names and LCIDs, in the order of the system's locale list. Each folder is
// listed once, for the first locale whose ISO 639 name or code it equals.
CQlbResult EnumInstalledLanguages(const std::wstring& langFolder, CLanguageDllList& list);

// The library to load: "<stored choice>\qlbrs.dll" when a choice is stored
// (whether or not the file exists), else the library of the folder that
// matches the user's locale, else the empty text (built-in resources).
std::wstring GetLanguageDllPath(const std::wstring& langFolder, const std::wstring& storedChoice, LCID userLcid);
// The same with the setting LanguageDll and the user's default locale.
std::wstring GetLanguageDllPath(const std::wstring& langFolder);

// The locale id of the library at dllPath, the one every service request
// carries: for the list entry whose folder holds it, GetRequestLcid of that
// entry; else userLcid.
LCID GetLanguageLcid(const CLanguageDllList& list, const std::wstring& dllPath, LCID userLcid);
// The locale id for the texts of a language folder (or of the built-in
// texts, as if in such a folder): the user's own when the folder is of the
// user's language or locale, so that a user in en-GB asks in en-GB and not in
// whichever English locale the system lists first; else languageLcid, the
// locale the folder was matched to.
LCID GetRequestLcid(const std::wstring& folderTitle, LCID languageLcid, LCID userLcid);
// The same for the library GetLanguageDllPath chooses and the user's default locale.
LCID GetLanguageLcid(const CLanguageDllList& list, const std::wstring& langFolder);

// Look-ups; each gives the empty text when nothing matches.
std::wstring GetLanguageDisplayName(const CLanguageDllList& list, int index);
std::wstring FindLanguageDisplayName(const CLanguageDllList& list, const std::wstring& folderPath);
std::wstring FindLanguageFolder(const CLanguageDllList& list, const std::wstring& displayName);

// The user's time format, without seconds unless keepSeconds; empty when the
// format or the separator cannot be read.
std::wstring GetLocaleTimeFormat(bool keepSeconds);
// Removes every separator + "ss" from the format, or, when there is none,
// every separator + "s".
std::wstring RemoveTimeSeconds(const std::wstring& format, const std::wstring& separator);
