/*
 * Tests language library discovery and the locale helpers. LanguageFolderTest builds a temporary
 * program folder whose lang subfolder holds copies of fixture libraries, so every lookup runs
 * against known contents. ScanLanguageFolders lists the folders that hold a library.
 * EnumInstalledLanguages keeps those matched to a locale, with that locale's display name.
 * GetLanguageLcid and GetLanguageDllPath then choose the request locale and the library. The
 * remaining tests cover CLocaleInfo names, removing seconds from a time format, and the English
 * library the build produces.
 */
#include "foundation/LanguageDll.h"

#include "foundation/LocaleInfo.h"
#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"
#include "foundation/ResourceModule.h"
#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"
#include "TestFixtures.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const LCID kGermanAustria = 0x0C07;
const LCID kGermanGermany = 0x0407;
const LCID kPortugueseBrazil = 0x0416;
const LCID kFrenchFrance = 0x040C;

// Used only for gtest trace and failure messages, which print narrow text.
std::string Narrow(const std::wstring& text) { return ToUtf8(text); }

// A program folder whose "lang" holds de, de-at, pt-BR and xx with a library
// each, a folder without one and a plain file.
class LanguageFolderTest : public ::testing::Test {
protected:
    // fr gets no library and readme.txt is a plain file, so scans must skip both. CopyFileW with
    // TRUE fails if the target already exists.
    void SetUp() override
    {
        m_lang = m_program.Path() + L"\\lang";
        ASSERT_TRUE(CreateDirectoryW(m_lang.c_str(), nullptr));
        for (const wchar_t* code : { L"de", L"de-at", L"pt-BR", L"xx" }) {
            const std::wstring folder = m_lang + L"\\" + code;
            const std::wstring fixture = TestProgramFolder() + L"\\fixtures\\lang\\" + code + L"\\qlbrs.dll";
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
            ASSERT_TRUE(CopyFileW(fixture.c_str(), (folder + L"\\qlbrs.dll").c_str(), TRUE)) << Narrow(fixture);
        }
        ASSERT_TRUE(CreateDirectoryW((m_lang + L"\\fr").c_str(), nullptr));
        ASSERT_TRUE(m_program.WriteFile(L"lang\\readme.txt", "not a language"));
    }

    std::wstring Folder(const wchar_t* code) const { return m_lang + L"\\" + code; }
    std::wstring Library(const wchar_t* code) const { return Folder(code) + L"\\qlbrs.dll"; }

    CTempFolder m_program;
    std::wstring m_lang;
};

} // namespace

TEST_F(LanguageFolderTest, ScanListsFoldersWithALibrary)
{
    CLanguageDllList list;
    // A scan fills only the title and folder path and leaves the display name and LCID empty. An
    // empty or missing root adds nothing.
    ScanLanguageFolders(m_lang, list);
    std::vector<std::wstring> titles;
    for (const SLanguageDll& entry : list) {
        titles.push_back(entry.m_sTitle);
        EXPECT_EQ(Folder(entry.m_sTitle.c_str()), entry.m_sFolderPath);
        EXPECT_EQ(L"", entry.m_sDisplayName);
        EXPECT_EQ(0u, entry.m_lcid);
    }
    EXPECT_EQ((std::vector<std::wstring> { L"de", L"de-at", L"pt-BR", L"xx" }), titles);

    CLanguageDllList none;
    ScanLanguageFolders(L"", none);
    ScanLanguageFolders(m_program.Path() + L"\\missing", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(LanguageFolderTest, InstalledLanguagesAreNamedAfterTheirLocale)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run); // the list is built anew per call, never grows
        // The list starts with one default element, so a size of 3 shows the call replaces the
        // contents rather than appending to them.
        CLanguageDllList list(1);
        const CQlbResult result = EnumInstalledLanguages(m_lang, list);
        ASSERT_TRUE(result.m_bOk) << Narrow(result.GetText());
        // Three entries remain because xx matches no locale and is left out, as the empty display
        // name for its folder confirms.
        ASSERT_EQ(3u, list.size());
        EXPECT_EQ(L"Deutsch", FindLanguageDisplayName(list, Folder(L"de")));
        EXPECT_EQ(L"Deutsch (\u00d6sterreich)", FindLanguageDisplayName(list, Folder(L"de-at")));
        EXPECT_EQ(L"", FindLanguageDisplayName(list, Folder(L"xx")));
        EXPECT_EQ(L"", FindLanguageFolder(list, L""));
        for (const SLanguageDll& entry : list) {
            SCOPED_TRACE(Narrow(entry.m_sTitle));
            if (entry.m_sTitle == L"de") {
                // For plain de only the primary language is checked, because which German locale
                // gets matched depends on the order the system lists them.
                EXPECT_EQ(LANG_GERMAN, PRIMARYLANGID(LANGIDFROMLCID(entry.m_lcid)));
            } else if (entry.m_sTitle == L"de-at") {
                EXPECT_EQ(kGermanAustria, entry.m_lcid);
            } else {
                // Matched by its code, compared in lower case.
                EXPECT_EQ(L"pt-BR", entry.m_sTitle);
                EXPECT_EQ(kPortugueseBrazil, entry.m_lcid);
                EXPECT_EQ(CLocaleInfo(kPortugueseBrazil).GetDisplayName(), entry.m_sDisplayName);
            }
            EXPECT_EQ(entry.m_sFolderPath, FindLanguageFolder(list, entry.m_sDisplayName));
        }
        EXPECT_EQ(list[0].m_sDisplayName, GetLanguageDisplayName(list, 0));
        EXPECT_EQ(list[2].m_sDisplayName, GetLanguageDisplayName(list, 2));
        // Indexes outside 0..2 return an empty name.
        EXPECT_EQ(L"", GetLanguageDisplayName(list, 3));
        EXPECT_EQ(L"", GetLanguageDisplayName(list, -1));

        // The third argument is returned when the library is not in the list or the path is empty.
        EXPECT_EQ(kGermanAustria, GetLanguageLcid(list, Library(L"de-at"), kFrenchFrance));
        EXPECT_EQ(kFrenchFrance, GetLanguageLcid(list, Library(L"xx"), kFrenchFrance));
        EXPECT_EQ(kFrenchFrance, GetLanguageLcid(list, L"", kFrenchFrance));
    }
}

// Requests carry the user's own locale when the library speaks the user's
// language: not whichever locale of that language the system lists first.
TEST_F(LanguageFolderTest, RequestsCarryTheUsersLocaleWhenTheLibraryIsOfTheUsersLanguage)
{
    const LCID kGermanSwitzerland = 0x0807;
    const LCID kEnglishUs = 0x0409;
    const LCID kEnglishUk = 0x0809;
    CLanguageDllList list;
    ASSERT_TRUE(EnumInstalledLanguages(m_lang, list).m_bOk);
    // A row whose expected value is listed wants the LCID the enumeration matched to that folder.
    // The loop below substitutes that LCID before comparing.
    const LCID listed = 0; // the locale the list matched to the folder
    const struct {
        const wchar_t* library;
        LCID user;
        LCID expected;
    } rows[] = {
        { L"de", kGermanAustria, kGermanAustria }, { L"de", kGermanSwitzerland, kGermanSwitzerland },
        { L"de", kGermanGermany, kGermanGermany }, { L"de", kFrenchFrance, listed },
        { L"de-at", kGermanAustria, kGermanAustria },
        { L"de-at", kGermanGermany, kGermanAustria }, // another German: the library's own
        { L"pt-BR", kPortugueseBrazil, kPortugueseBrazil },
        { L"xx", kGermanAustria, kGermanAustria }, // no locale matched it
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.library) + " for " + std::to_string(row.user));
        LCID expected = row.expected;
        for (const SLanguageDll& entry : list)
            if (expected == listed && entry.m_sTitle == row.library)
                expected = entry.m_lcid;
        // This guards that the substitution happened, so no row ends up comparing against 0.
        ASSERT_NE(listed, expected);
        EXPECT_EQ(expected, GetLanguageLcid(list, Library(row.library), row.user));
    }
    // The built-in English texts, as if from a folder "en".
    EXPECT_EQ(kEnglishUk, GetRequestLcid(L"en", kEnglishUs, kEnglishUk));
    EXPECT_EQ(kEnglishUs, GetRequestLcid(L"en", kEnglishUs, kGermanAustria));
}

TEST_F(LanguageFolderTest, NoLanguageFolder)
{
    CLanguageDllList list;
    EXPECT_TRUE(EnumInstalledLanguages(L"", list).m_bOk);
    EXPECT_TRUE(list.empty());
}

TEST_F(LanguageFolderTest, LibraryChoice)
{
    struct SRow {
        const wchar_t* name;
        std::wstring stored;
        LCID user;
        std::wstring expected;
    } rows[] = {
        // A stored choice wins, whether or not its library exists.
        { L"stored", L"C:\\Program\\lang\\fr", kGermanAustria, L"C:\\Program\\lang\\fr\\qlbrs.dll" },
        { L"stored existing", Folder(L"de"), kGermanAustria, Library(L"de") },
        // From the end of the sorted list de-at is met before de, and equals the code.
        { L"de-AT user", L"", kGermanAustria, Library(L"de-at") },
        { L"de-DE user", L"", kGermanGermany, Library(L"de") },
        { L"pt-BR user", L"", kPortugueseBrazil, Library(L"pt-BR") },
        { L"fr-FR user", L"", kFrenchFrance, L"" },
        { L"no locale", L"", 0, L"" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(Narrow(row.name));
        EXPECT_EQ(row.expected, GetLanguageDllPath(m_lang, row.stored, row.user));
    }
    // Without a lang folder, no library is chosen.
    EXPECT_EQ(L"", GetLanguageDllPath(L"", L"", kGermanAustria));
}

TEST_F(LanguageFolderTest, StoredSettingIsTheChoice)
{
    CScopedRegistryOverride hkcu;
    CRegKey settings;
    ASSERT_EQ(ERROR_SUCCESS, settings.Create(HKEY_CURRENT_USER, REG_KEY_SETTINGS, KEY_WRITE | KEY_WOW64_64KEY));
    // Written without a terminating NUL, as the settings page stores it.
    const std::wstring choice = Folder(L"xx");
    ASSERT_EQ(ERROR_SUCCESS,
        RegSetValueExW(settings.Get(), L"LanguageDll", 0, REG_SZ, reinterpret_cast<const BYTE*>(choice.data()),
            static_cast<DWORD>(choice.size() * sizeof(wchar_t))));
    // The one-argument overload is expected to pick up the value written above and append
    // qlbrs.dll.
    EXPECT_EQ(Library(L"xx"), GetLanguageDllPath(m_lang));
}

TEST(LocaleInfoTest, Names)
{
    const CLocaleInfo austria(kGermanAustria);
    EXPECT_EQ(kGermanAustria, austria.GetLcid());
    EXPECT_EQ(L"de", austria.GetIso639());
    EXPECT_EQ(L"de-AT", austria.GetCode());
    EXPECT_EQ(L"Deutsch (\u00d6sterreich)", austria.GetDisplayName());
    EXPECT_EQ(L"Deutsch", austria.GetLanguageName());

    // Both 0 and 0x7ABC give LCID 0 and empty strings for every name.
    for (LCID lcid : { LCID(0), LCID(0x7ABC) }) {
        SCOPED_TRACE(lcid);
        const CLocaleInfo none(lcid);
        EXPECT_EQ(0u, none.GetLcid());
        EXPECT_EQ(L"", none.GetIso639());
        EXPECT_EQ(L"", none.GetCode());
        EXPECT_EQ(L"", none.GetDisplayName());
        EXPECT_EQ(L"", none.GetLanguageName());
    }
}

TEST(LocaleTimeFormatTest, SecondsRemoved)
{
    struct SRow {
        const wchar_t* format;
        const wchar_t* separator;
        const wchar_t* expected;
    } rows[] = {
        { L"HH:mm:ss", L":", L"HH:mm" },
        { L"h:mm:ss tt", L":", L"h:mm tt" },
        { L"H.m.s", L".", L"H.m" },
        { L"H:mm:s", L":", L"H:mm" },
        { L"HH:mm", L":", L"HH:mm" },
        { L"ss:mm:ss:s", L":", L"ss:mm:s" }, // only separator + "ss" while there is one
        { L"tt hh'h'mm:ss", L":", L"tt hh'h'mm" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(Narrow(row.format));
        EXPECT_EQ(row.expected, RemoveTimeSeconds(row.format, row.separator));
    }
}

TEST(LocaleTimeFormatTest, UserFormat)
{
    wchar_t format[80] = {};
    wchar_t separator[4] = {};
    // The user locale's raw format and separator are the reference. GetLocaleTimeFormat(true)
    // returns the format unchanged, and false strips the seconds from it.
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, format, 80), 0);
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, 4), 0);
    EXPECT_EQ(format, GetLocaleTimeFormat(true));
    EXPECT_EQ(RemoveTimeSeconds(format, separator), GetLocaleTimeFormat(false));
}

// The language library the build produces: the version the program requires
// and the texts its code loads by number.
TEST(LanguageLibraryTest, EnglishLibrary)
{
    const std::wstring path = TestProgramFolder() + L"\\lang\\en\\qlbrs.dll";
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_NE(0u, size) << Narrow(path);
    std::vector<BYTE> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The file version's high part must be 15.0 and its build 1962. The revision is not checked.
    EXPECT_EQ(0x000F0000u, fixed->dwFileVersionMS);
    EXPECT_EQ(1962u, HIWORD(fixed->dwFileVersionLS));

    // Loading as a data file and image resource maps the library without running any of its code.
    CScopedModule library(
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(library.IsValid());
    struct SRow {
        UINT id;
        const wchar_t* text;
    } rows[] = {
        { IDS_OS_WINDOWS_95, L"Windows 95" },
        { IDS_OS_WINDOWS_98, L"Windows 98" },
        { IDS_OS_WINDOWS_ME, L"Windows Me" },
        { IDS_OS_WINDOWS_NT, L"Windows NT" },
        { IDS_OS_WINDOWS_2000, L"Windows 2000" },
        { IDS_OS_WINDOWS_XP, L"Windows XP" },
        { IDS_OS_WINDOWS_2003, L"Windows Server 2003" },
        { IDS_OS_WINDOWS_VISTA, L"Windows Vista" },
        { IDS_OS_UNKNOWN, L"Unknown OS" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.text, LoadResString(library.Get(), row.id));
    }
    // String ID 1 is expected to be absent, giving an empty string.
    EXPECT_EQ(L"", LoadResString(library.Get(), 1));
}
