/*
 * Tests the scanner's version search against real files and registry keys. The fixture points the
 * program folder environment variables at folders inside a temporary root and makes a scratch
 * folder under the real Windows folder. Fixture executables are placed in these folders, and the
 * destructors restore the variables and remove the folders. Table-driven tests check which file or
 * registry source FindExeVersion and SearchVersion answer from, and which patterns are refused
 * with the row's code. Further tests check that the program's own registry key is never read and
 * which texts IsVersionText accepts.
 */
#include "inventory/model/SoftwareItem.h"
#include "inventory/scan/SoftwareScanner.h"
#include "foundation/RegKey.h"
#include "TestFixtures.h"
#include "UninstallFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::wstring Env(const wchar_t* name)
{
    // The buffer is zero-filled, so an unset variable (length 0) yields an empty string.
    wchar_t value[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    // When the value does not fit, GetEnvironmentVariableW returns the size it needs, which is at
    // least MAX_PATH, and the result is then empty.
    return length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

std::wstring FixtureExe(const wchar_t* name) { return TestProgramFolder() + L"\\fixtures\\versionsearch\\" + name; }

// A folder "QbTest_<unique>" below a base folder, removed with its contents.
class CScratchFolder {
public:
    CScratchFolder(const std::wstring& base, const std::wstring& name)
        : m_path(base + L"\\" + name)
    {
        // Creates the base first so that a fresh parent, such as a folder inside the temporary
        // root, exists; both calls ignore failure, including an existing folder.
        CreateDirectoryW(base.c_str(), nullptr);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    // Removes the folder with its contents, which also happens when a test stopped early.
    ~CScratchFolder() { DeleteFolderTree(m_path); }
    const std::wstring& Path() const { return m_path; }
    // Copies a fixture to a path below the folder, creating the folders on the way.
    bool Place(const wchar_t* fixture, const std::wstring& relative) const
    {
        std::wstring target = m_path + L"\\" + relative;
        // Starts searching after m_path's own backslash, so only folders below m_path are created:
        // "App\main.exe" creates m_path\App. The last component is the file and is never made a
        // folder.
        for (size_t slash = target.find(L'\\', m_path.size() + 1); slash != std::wstring::npos;
             slash = target.find(L'\\', slash + 1))
            CreateDirectoryW(target.substr(0, slash).c_str(), nullptr);
        // FALSE lets the copy overwrite an existing target.
        return CopyFileW(FixtureExe(fixture).c_str(), target.c_str(), FALSE) != FALSE;
    }
    bool Write(const std::wstring& relative, const std::string& bytes) const
    {
        FILE* file = _wfopen((m_path + L"\\" + relative).c_str(), L"wb");
        if (file == nullptr)
            return false;
        // Success needs every byte written and a successful close; the close runs even after a
        // short write.
        bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return fclose(file) == 0 && ok;
    }

private:
    std::wstring m_path;
};

std::wstring SortedNames(const std::wstring& joined)
{
    std::vector<std::wstring> names;
    size_t start = 0;
    // Splits at each semicolon, so "B;A;C" becomes the three names A, B and C after sorting.
    for (size_t end; (end = joined.find(L';', start)) != std::wstring::npos; start = end + 1)
        names.push_back(joined.substr(start, end - start));
    // The text after the last semicolon is always added, so an empty input gives one empty name
    // and returns empty.
    names.push_back(joined.substr(start));
    std::sort(names.begin(), names.end());
    std::wstring sorted;
    for (const std::wstring& name : names)
        sorted += (sorted.empty() ? L"" : L";") + name;
    return sorted;
}

std::wstring UniqueFolderName()
{
    // Reuses the unique last component of a scratch key path as a folder name, so each fixture
    // works in folders of its own.
    std::wstring scratch = UniqueScratchKeyPath(L"QbTest");
    return scratch.substr(scratch.rfind(L'\\') + 1);
}

} // namespace

// The two program folders are the test's own, named by the environment as
// Windows names them for a 32-bit program on 64-bit Windows (a 64-bit
// program sees one folder under both names). The Windows folder is the real one.
class VersionSearchTest : public testing::Test {
protected:
    // Members are built in declaration order: the variables are saved before the body overwrites
    // them, and m_root exists before the two program scratch folders are created inside it.
    VersionSearchTest()
        : m_name(UniqueFolderName())
        , m_savedPrograms(Env(L"ProgramFiles"))
        , m_savedPrograms64(Env(L"ProgramW6432"))
        , m_programs(m_root.File(L"Program Files (x86)"), m_name)
        , m_programs64(m_root.File(L"Program Files"), m_name)
        , m_windows(Env(L"WINDIR"), m_name)
    {
        // ProgramFiles gets the x86-named folder and ProgramW6432 the other, as a 32-bit process
        // on 64-bit Windows sees them.
        SetEnvironmentVariableW(L"ProgramFiles", m_root.File(L"Program Files (x86)").c_str());
        SetEnvironmentVariableW(L"ProgramW6432", m_root.File(L"Program Files").c_str());
    }
    ~VersionSearchTest() override
    {
        SetEnvironmentVariableW(L"ProgramFiles", m_savedPrograms.c_str());
        // An unset ProgramW6432 was saved as empty and is removed again rather than set to an
        // empty string.
        SetEnvironmentVariableW(L"ProgramW6432", m_savedPrograms64.empty() ? nullptr : m_savedPrograms64.c_str());
    }

    std::wstring m_name;
    std::wstring m_savedPrograms;
    std::wstring m_savedPrograms64;
    CTempFolder m_root;
    CScratchFolder m_programs;
    CScratchFolder m_programs64;
    // Destroyed in reverse order, so the scratch folders go before the temporary root they live
    // in.
    CScratchFolder m_windows;
};

TEST_F(VersionSearchTest, FindExeVersionSourcesInOrder)
{
    const std::wstring p = m_programs.Path();
    const std::wstring w = m_windows.Path();
    // main.exe and uninst.exe are placed both in the program folder and in the Windows folder, so
    // a row can show whether a Windows-folder path was skipped.
    ASSERT_TRUE(m_programs.Place(L"main.exe", L"App\\main.exe"));
    ASSERT_TRUE(m_programs.Place(L"uninst.exe", L"App\\uninst.exe"));
    ASSERT_TRUE(m_programs.Place(L"lowproduct.exe", L"Low\\lowproduct.exe"));
    ASSERT_TRUE(m_programs.Place(L"zeros.exe", L"Zero\\zeros.exe"));
    ASSERT_TRUE(m_programs.Place(L"noversion.exe", L"NoVer\\noversion.exe"));
    ASSERT_TRUE(m_programs.Place(L"main.exe", L"NoVer\\main.exe"));
    ASSERT_TRUE(m_windows.Place(L"main.exe", L"App\\main.exe"));
    ASSERT_TRUE(m_windows.Place(L"uninst.exe", L"App\\uninst.exe"));

    struct Row {
        const char* what;
        std::wstring location;
        std::wstring icon;
        std::wstring uninstall;
        const wchar_t* version; // null: none found
    };
    const Row rows[] = {
        { "location without backslash", p + L"\\App", L"", L"", L"7.1.0.0" },
        { "location with backslash", p + L"\\App\\", L"", L"", L"7.1.0.0" },
        { "location in the Windows folder skipped for the icon", w + L"\\App", L"\"" + p + L"\\App\\uninst.exe\",0",
            L"", L"9.9.0.0" },
        { "icon in capitals not used; quoted uninstaller with a switch", L"", p + L"\\App\\MAIN.EXE",
            L"\"" + p + L"\\App\\uninst.exe\" /S", L"7.1.0.0" },
        { "Windows Installer command", L"", L"", L"MsiExec.exe /X{12345678-ABCD-EF01-2345-6789ABCDEF01}", nullptr },
        { "product version 0.0 falls back to the file version", p + L"\\Low", L"", L"", L"3.4.5.6" },
        { "both versions zero", p + L"\\Zero", L"", L"", nullptr },
        { "missing folder, then the icon", p + L"\\Missing", p + L"\\App\\uninst.exe", L"", L"9.9.0.0" },
        { "uninstaller in the Windows folder", L"", L"", w + L"\\App\\uninst.exe /S", nullptr },
        { "icon in the Windows folder is used", L"", w + L"\\App\\main.exe", L"", L"7.1.0.0" },
        { "largest executable without a version", p + L"\\NoVer", L"", L"", nullptr },
        { "failing location, then the uninstaller", p + L"\\Zero", L"", L"\"" + p + L"\\App\\uninst.exe\"",
            L"7.1.0.0" },
    };
    CSoftwareScanner scanner;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh item per row, so no version from an earlier row can remain.
        CSoftwareItem item;
        item.SetDisplayName(L"Program");
        item.SetInstallLocation(row.location);
        item.SetDisplayIcon(row.icon);
        item.SetUninstallString(row.uninstall);
        // FindExeVersion returns a BOOL; on failure the item's file version must stay empty.
        EXPECT_EQ(row.version != nullptr ? TRUE : FALSE, scanner.FindExeVersion(&item));
        EXPECT_EQ(row.version != nullptr ? row.version : L"", item.GetFileVersion());
    }
    // A null item is rejected rather than dereferenced.
    EXPECT_FALSE(scanner.FindExeVersion(nullptr));
    // A System32 path counts as inside the Windows folder, while the redirected program folder
    // does not.
    EXPECT_TRUE(scanner.IsInWindowsFolder(L"C:\\WINDOWS\\System32\\"));
    EXPECT_FALSE(scanner.IsInWindowsFolder(p));
}

TEST_F(VersionSearchTest, FileAttributes)
{
    ASSERT_TRUE(m_programs.Place(L"described.exe", L"Attr\\tool.exe"));
    ASSERT_TRUE(m_programs.Write(L"Attr\\readme.txt", "\xEF\xBB\xBFVersion 3.2\r\n"));
    ASSERT_TRUE(m_programs.Write(L"Attr\\notes.txt", std::string("\xFF\xFEv\0004\0", 6)));
    // The Size row expects only nFileSizeLow of the placed copy.
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW((m_programs.Path() + L"\\Attr\\tool.exe").c_str(), GetFileExInfoStandard, &data));
    // Lets the last row check that a %variable% in the path is expanded; it is removed at the end
    // of the test.
    SetEnvironmentVariableW(L"QBTEST_PROGRAMS", m_programs.Path().c_str());

    // Patterns are relative to a program folder: m_name plus a subfolder resolves below the
    // redirected ProgramFiles, as the expected Path values show.
    const std::wstring attr = m_name + L"\\Attr";
    struct Row {
        std::wstring path;
        const wchar_t* name;
        const wchar_t* attribute;
        std::wstring expected;
    };
    // "A*" is a wildcard step that matches Attr.
    const Row rows[] = {
        { attr, L"tool.exe", L"ProductVersion", L"2.1.0.0" },
        { attr, L"tool.exe", L"ProductVersionString", L"2.1 beta" },
        { attr, L"tool.exe", L"FileVersion", L"2.1.0.7" },
        { attr, L"tool.exe", L"FileVersionString", L"2.1.0.7 (build)" },
        { attr, L"tool.exe", L"FileDescription", L"Search Fixture" },
        { attr, L"tool.exe", L"Path", m_programs.Path() + L"\\Attr\\tool.exe" },
        { attr, L"tool.exe", L"Size", std::to_wstring(data.nFileSizeLow) },
        { attr, L"readme.txt", L"Content", L"Version 3.2\r\n" },
        { attr, L"notes.txt", L"Content", L"v4" },
        { m_name + L"\\A*", L"tool.exe", L"Path", m_programs.Path() + L"\\Attr\\tool.exe" },
        { L"%QBTEST_PROGRAMS%\\Attr", L"tool.exe", L"Path", m_programs.Path() + L"\\Attr\\tool.exe" },
    };
    CSoftwareScanner scanner;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.path << " " << row.name << " " << row.attribute);
        std::wstring value;
        // m_bOk is 1 on success; on failure the result text is printed to explain the row.
        CQlbResult result = scanner.SearchVersion(row.path, row.name, row.attribute, value);
        EXPECT_EQ(1, result.m_bOk) << result.GetText();
        EXPECT_EQ(row.expected, value);
    }

    // A missing file fails with code 1 and must leave the output alone, which the sentinel
    // "unchanged" detects.
    std::wstring value = L"unchanged";
    CQlbResult missing = scanner.SearchVersion(attr, L"missing.exe", L"Path", value);
    EXPECT_EQ(0, missing.m_bOk);
    EXPECT_EQ(1, missing.m_nCode);
    EXPECT_EQ(L"unchanged", value);
    SetEnvironmentVariableW(L"QBTEST_PROGRAMS", nullptr);
}

TEST_F(VersionSearchTest, ProgramFolderCandidatesInOrder)
{
    // Only64 exists only under the 64-bit folder, two levels deep. Both has app.exe in both
    // folders from different fixtures, so the version tells which folder answered.
    ASSERT_TRUE(m_programs64.Place(L"main.exe", L"Only64\\Deep\\app.exe"));
    ASSERT_TRUE(m_programs.Place(L"uninst.exe", L"Both\\app.exe"));
    ASSERT_TRUE(m_programs64.Place(L"main.exe", L"Both\\app.exe"));
    CSoftwareScanner scanner;
    scanner.Set64BitWindows(true);

    std::wstring value;
    // The trailing * matches the Deep subfolder.
    CQlbResult only64 = scanner.SearchVersion(m_name + L"\\Only64\\*", L"app.exe", L"Path", value);
    ASSERT_EQ(1, only64.m_bOk) << only64.GetText();
    EXPECT_EQ(m_programs64.Path() + L"\\Only64\\Deep\\app.exe", value);

    CQlbResult both = scanner.SearchVersion(m_name + L"\\Both", L"app.exe", L"ProductVersion", value);
    ASSERT_EQ(1, both.m_bOk) << both.GetText();
    EXPECT_EQ(L"9.9.0.0", value); // the first candidate wins

    // Without 64-bit Windows only ProgramFiles is searched, so Only64 is not found and value keeps
    // its sentinel.
    scanner.Set64BitWindows(false);
    value = L"unchanged";
    EXPECT_EQ(0, scanner.SearchVersion(m_name + L"\\Only64\\*", L"app.exe", L"Path", value).m_bOk);
    EXPECT_EQ(L"unchanged", value);
}

TEST_F(VersionSearchTest, PatternsThatLeaveTheirFolderAreRefused)
{
    ASSERT_TRUE(m_programs.Place(L"described.exe", L"Attr\\tool.exe"));
    // These variables put a share path and a device path into a pattern only through expansion, so
    // the refusal has to apply to the expanded text.
    SetEnvironmentVariableW(L"QBTEST_UNC", L"\\\\127.0.0.1\\c$");
    SetEnvironmentVariableW(L"QBTEST_DEVICE", L"\\\\?\\C:\\windows");
    struct Row {
        std::wstring path;
        const wchar_t* name;
        int code;
    };
    // Rows cover parent-folder steps with either slash, a step of dots and a space, a parent step
    // inside the file name, and share or device prefixes, given directly or behind an unset
    // variable.
    const Row rows[] = {
        { m_name + L"\\..\\" + m_name + L"\\Attr", L"tool.exe", 87 },
        { m_name + L"\\Attr\\. .", L"tool.exe", 87 },
        { m_name + L"/../" + m_name + L"/Attr", L"tool.exe", 87 },
        { m_name, L"..\\Attr\\tool.exe", 87 },
        { L"%QBTEST_UNC%\\share", L"tool.exe", 87 },
        { L"%NOSUCHVAR_QB%\\\\127.0.0.1\\share", L"tool.exe", 87 },
        { L"%NOSUCHVAR_QB%//127.0.0.1/share", L"tool.exe", 87 },
        { L"%QBTEST_DEVICE%", L"notepad.exe", 87 },
        { L"%NOSUCHVAR_QB%\\??\\C:\\windows", L"notepad.exe", 87 },
        // Dots inside a name are no parent folder.
        { m_name + L"\\Attr", L"tool..exe", 1 },
        { m_name + L"\\Attr...x", L"tool.exe", 1 },
    };
    CSoftwareScanner scanner;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.path << " " << row.name);
        std::wstring value = L"unchanged";
        CQlbResult result = scanner.SearchVersion(row.path, row.name, L"Content", value);
        // Every row must fail and leave value untouched, whatever its code.
        EXPECT_EQ(0, result.m_bOk);
        EXPECT_EQ(row.code, result.m_nCode) << result.GetText();
        EXPECT_EQ(L"unchanged", value);
    }
    SetEnvironmentVariableW(L"QBTEST_UNC", nullptr);
    SetEnvironmentVariableW(L"QBTEST_DEVICE", nullptr);
}

TEST(RegistryPatternTest, AttributeTable)
{
    // User-hive keys go into the 32-bit view. The machine key is written only in the 64-bit view,
    // so one row can check the fallback from the default view.
    std::wstring user = UniqueScratchKeyPath(L"patterns");
    std::wstring reg = user + L"\\Reg";
    ASSERT_TRUE(WriteFixtureKey(HKEY_CURRENT_USER, KEY_WOW64_32KEY, reg + L"\\A", {}));
    ASSERT_TRUE(WriteFixtureKey(HKEY_CURRENT_USER, KEY_WOW64_32KEY, reg + L"\\B", {}));
    // Values of many types and shapes, including a string without terminator, a two-byte DWORD, an
    // empty string and a REG_NONE value, to check which of them RegistryData turns into text.
    ASSERT_TRUE(WriteFixtureKey(HKEY_CURRENT_USER, KEY_WOW64_32KEY, reg,
        { Dword(L"Seven", 7), Raw(L"Multi", REG_MULTI_SZ, std::string("x\0\0\0y\0\0\0\0\0z\0\0\0", 14)),
            Sz(L"Text", L"hello"), Sz(L"Expand", L"%TEMP%\\x", REG_EXPAND_SZ), SzNoNul(L"NoNul", L"raw"),
            Raw(L"Bin", REG_BINARY, "\x01\x02"), Raw(L"Short", REG_DWORD, std::string("\x07\x00", 2)),
            Raw(L"Empty", REG_SZ, ""), Raw(L"None", REG_NONE, "ab") }));
    // The fixture deletes its machine keys in its destructor; the user keys are deleted explicitly
    // at the end of the test.
    CUninstallFixture machine(L"patterns64");
    std::wstring only64 = machine.Root() + L"\\Only64";
    ASSERT_TRUE(WriteFixtureKey(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, only64 + L"\\Sub", {}));

    struct Row {
        std::wstring path;
        const wchar_t* name;
        const wchar_t* attribute;
        int ok;
        std::wstring expected; // the value; "unchanged" when it is left alone
    };
    // Patterns begin with a hive abbreviation; unknown, bare or short hive names fail.
    const std::wstring hkcu = L"HKCU\\" + reg;
    // RegistryKey lists subkey names and RegistryValue lists value names, joined by semicolons.
    // RegistryData gives one value as text. A key without subkeys or values fails. Bin succeeds
    // but leaves value untouched, while the short DWORD, the empty string, REG_NONE and a missing
    // value fail.
    const Row rows[] = {
        { hkcu, L"", L"RegistryKey", 1, L"A;B" },
        { hkcu, L"", L"RegistryValue", 1, L"Bin;Empty;Expand;Multi;NoNul;None;Seven;Short;Text" },
        { hkcu, L"Seven", L"RegistryData", 1, L"7" },
        { hkcu, L"Multi", L"RegistryData", 1, L"xy" },
        { hkcu, L"Text", L"RegistryData", 1, L"hello" },
        { hkcu, L"Expand", L"RegistryData", 1, L"%TEMP%\\x" },
        { hkcu, L"NoNul", L"RegistryData", 1, L"raw" },
        { hkcu, L"Bin", L"RegistryData", 1, L"unchanged" },
        { hkcu, L"Short", L"RegistryData", 0, L"unchanged" },
        { hkcu, L"Empty", L"RegistryData", 0, L"unchanged" },
        { hkcu, L"None", L"RegistryData", 0, L"unchanged" },
        { hkcu, L"Missing", L"RegistryData", 0, L"unchanged" },
        { hkcu + L"\\A", L"", L"RegistryKey", 0, L"unchanged" },
        { hkcu + L"\\A", L"", L"RegistryValue", 0, L"unchanged" },
        { L"HKCU\\Software\\NoSuchKeyForQbTests", L"", L"RegistryKey", 0, L"unchanged" },
        // Found in the 64-bit view after the default view failed.
        { L"HKLM\\" + only64, L"", L"RegistryKey", 1, L"Sub" },
        { L"HKXX\\Software", L"", L"RegistryKey", 0, L"unchanged" },
        { L"HKLM", L"", L"RegistryKey", 0, L"unchanged" },
        { L"HK\\Software", L"", L"RegistryKey", 0, L"unchanged" },
        { hkcu, L"", L"Foo", 0, L"unchanged" },
    };
    CSoftwareScanner scanner;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.path << " " << row.name << " " << row.attribute);
        // The sentinel shows whether a call wrote value at all, on success as well as on failure.
        std::wstring value = L"unchanged";
        CQlbResult result = scanner.SearchVersion(row.path, row.name, row.attribute, value);
        EXPECT_EQ(row.ok, result.m_bOk) << result.GetText();
        if (!row.ok) {
            // Every failure has code 1, and its text names SwScan( as its source.
            EXPECT_EQ(1, result.m_nCode);
            EXPECT_NE(std::wstring::npos, result.GetText().find(L"SwScan(")) << result.GetText();
        }
        // The registry's own order of value names differs between systems.
        if (std::wstring(row.attribute) == L"RegistryValue")
            value = SortedNames(value);
        EXPECT_EQ(row.expected, value);
    }
    std::wstring value;
    // An unknown attribute says so in the result text.
    EXPECT_NE(std::wstring::npos, scanner.SearchVersion(hkcu, L"", L"Foo", value).GetText().find(L"unknown attribute"));
    // Removes the whole scratch key, both subkeys included.
    DeleteFixtureTree(HKEY_CURRENT_USER, KEY_WOW64_32KEY, user);
}

// The service chooses the pattern: it never reads the program's own key,
// whatever the spelling of the path.
TEST(RegistryPatternTest, TheProgramsOwnKeyIsNeverRead)
{
    struct SPathRow {
        const wchar_t* keyPath;
        bool own;
    };
    // Case, leading, trailing and doubled backslashes, a Wow6432Node step and a leading user SID
    // all still match. A longer name, a vendor folder in between, Wow6432Node alone and the bare
    // name do not.
    const SPathRow paths[] = {
        { L"SOFTWARE\\Quellbrook", true },
        { L"software\\QUELLBROOK\\1.0\\Settings", true },
        { L"\\SOFTWARE\\\\Quellbrook\\", true },
        { L"SOFTWARE\\Wow6432Node\\Quellbrook\\1.0", true },
        { L"S-1-5-21-1-2-3-1001\\Software\\Quellbrook\\1.0", true },
        { L"SOFTWARE\\QuellbrookTests", false },
        { L"SOFTWARE\\Vendor\\Quellbrook", false },
        { L"SOFTWARE\\Wow6432Node", false },
        { L"Quellbrook", false },
    };
    for (const SPathRow& row : paths) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.keyPath)));
        EXPECT_EQ(row.own, CSoftwareScanner::IsProgramKeyPath(row.keyPath));
    }

    CScopedRegistryOverride hkcu;
    CRegKey own;
    // The key really exists and holds a value, so a failure here cannot come from a missing key:
    // each attribute must fail and leave value unchanged.
    ASSERT_EQ(ERROR_SUCCESS, own.Create(HKEY_CURRENT_USER, L"SOFTWARE\\Quellbrook\\1.0\\Settings"));
    ASSERT_EQ(ERROR_SUCCESS, own.SetString(L"Version", L"15.0.1962"));
    CSoftwareScanner scanner;
    for (const wchar_t* attribute : { L"RegistryKey", L"RegistryValue", L"RegistryData" }) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(attribute)));
        std::wstring value = L"unchanged";
        CQlbResult result
            = scanner.SearchVersion(L"HKCU\\Software\\Quellbrook\\1.0\\Settings", L"Version", attribute, value);
        EXPECT_EQ(0, result.m_bOk);
        EXPECT_EQ(L"unchanged", value);
    }
}

TEST(VersionTextTest, OnlyVersionShapedTextsGoBack)
{
    struct SRow {
        std::wstring text;
        bool version;
    };
    // All accepted rows begin with a digit and carry at most a short suffix. Rows with a leading
    // letter or dot, semicolons, line breaks, paths or long suffixes are rejected. Length is
    // capped: 64 digits pass, 65 fail.
    const SRow rows[] = {
        { L"7", true },
        { L"15.0.1962.7", true },
        { L"2.1 beta 3", true },
        { L"1, 0, 0, 1", true },
        { L"10.0.19041.1 (x64)", true },
        { L"3.2-rc1", true },
        { L"", false },
        { L"v1.2", false },
        { L".1", false },
        { L"A;B", false },
        { L"hunter2", false },
        { L"1 the rest of a secret file", false }, // the suffix is too long
        { L"C:\\Program Files\\App\\app.exe", false },
        { L"1.2\r\n3.4", false },
        { L"1.2;secret", false },
        { std::wstring(65, L'1'), false },
        { std::wstring(64, L'1'), true },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.text));
        // IsVersionText is static, so no scanner is needed.
        EXPECT_EQ(row.version, CSoftwareScanner::IsVersionText(row.text));
    }
}
