/*
 * Exercises CFileManager on real files in temporary folders and on fixture files: the replacing
 * writers, version-resource queries, text decoding on read, removal-script writing, wildcard
 * searches, environment expansion and the mapping of system errors to the class library's causes.
 * The writer test installs SStepWatch, whose static hook sees each step of CReplacingFile and can
 * make one step fail, so only one watch may exist at a time. Failures are checked through
 * CQlbResult's code and text. Output values are seeded with "unchanged" to show that a failed call
 * leaves them alone.
 */
#include "foundation/FileManager.h"
#include "foundation/RegKey.h"
#include "foundation/ReplacingFile.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

std::wstring Fixture(const wchar_t* name) { return TestProgramFolder() + L"\\fixtures\\files\\" + name; }

// A read failure gives "<missing>", which no test writes, so a vanished file never compares equal
// to real content such as an empty file.
std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    return ReadFileBytes(path, bytes) ? bytes : "<missing>";
}

// Writes each UTF-16 unit low byte first, with no byte-order mark; callers prepend FF FE
// themselves. Example: L"A" gives 41 00.
std::string Utf16Le(const std::wstring& text)
{
    std::string bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Same as Utf16Le but with the high byte first, so L"A" gives 00 41; callers prepend FE FF.
std::string Utf16Be(const std::wstring& text)
{
    std::string bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c >> 8));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Sets an environment variable for the object's lifetime and deletes it on destruction by passing
// a null value. Only the name pointer is kept, so the name must outlive the object; the tests pass
// literals.
class CScopedEnv {
public:
    CScopedEnv(const wchar_t* name, const std::wstring& value)
        : m_name(name)
    {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~CScopedEnv() { SetEnvironmentVariableW(m_name, nullptr); }

private:
    const wchar_t* m_name;
};

// Watches the steps of CReplacingFile: what each saw, and one step made to fail.
struct SStepWatch {
    // The watch the hook reports to. The constructor sets it and the destructor clears it, so a
    // second watch alive at once would take over and the first would see nothing more.
    static SStepWatch* s_current;
    struct SSeen {
        CReplacingFile::EStep step;
        std::wstring tempPath;
        std::string target; // the target's bytes at that step
        std::string temp; // the temporary file's bytes at that step
    };
    std::vector<SSeen> seen;
    // The step value whose hook call returns false; -1 matches no step, so by default every step
    // goes on.
    int failAt = -1;

    SStepWatch()
    {
        s_current = this;
        CReplacingFile::SetStepHookForTests(&Hook);
    }
    ~SStepWatch()
    {
        CReplacingFile::SetStepHookForTests(nullptr);
        s_current = nullptr;
    }
    // Records the step with the current bytes of both files at the moment of the call. Returning
    // false for the chosen step makes the write fail there; with no watch every step is let
    // through.
    static bool Hook(CReplacingFile::EStep step, const std::wstring& tempPath, const std::wstring& targetPath)
    {
        SStepWatch* watch = s_current;
        if (watch == nullptr)
            return true;
        watch->seen.push_back({ step, tempPath, ReadBytes(targetPath), ReadBytes(tempPath) });
        return static_cast<int>(step) != watch->failAt;
    }
};
SStepWatch* SStepWatch::s_current = nullptr;

// The names in a folder.
std::vector<std::wstring> FolderNames(const CTempFolder& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    // Lists every entry, files and folders alike, leaving out "." and ".."; a folder that cannot
    // be listed gives an empty list.
    HANDLE find = FindFirstFileW(folder.File(L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
            names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

} // namespace

// Both writers put a complete, flushed temporary file of the same folder in
// place of the old one; whatever step fails, the old file stays as it was and
// no temporary file is left.
TEST(FileManagerTest, WritersReplaceTheOldFileOnlyWithACompleteOne)
{
    struct SWriter {
        const char* name;
        std::function<CQlbResult(const std::wstring&)> write;
    };
    const SWriter writers[] = {
        { "text file", [](const std::wstring& path) { return CFileManager().WriteTextFile(L"new text", path); } },
        { "removal file",
            [](const std::wstring& path) { return CFileManager().WriteRegDeleteFile(L"HKEY_CURRENT_USER\\X", path); } },
    };
    // Each writer runs once with every step allowed, then once per step made to fail, each time on
    // a target freshly reset to "old".
    for (const SWriter& writer : writers) {
        SCOPED_TRACE(writer.name);
        CTempFolder folder;
        const std::wstring path = folder.File(L"target.txt");
        ASSERT_TRUE(folder.WriteFile(L"target.txt", "old"));
        {
            SStepWatch watch;
            ASSERT_EQ(1, writer.write(path).m_bOk);
            // A successful write calls the hook exactly four times, in the order of the array
            // below.
            ASSERT_EQ(4u, watch.seen.size());
            const CReplacingFile::EStep order[] = { CReplacingFile::kCreated, CReplacingFile::kFlushed,
                CReplacingFile::kClosed, CReplacingFile::kReplacing };
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(order[i], watch.seen[i].step);
            const SStepWatch::SSeen& replacing = watch.seen[3];
            // The temporary file's path starts with the target's folder and a separator, so the
            // final replace stays within one folder.
            EXPECT_EQ(folder.Path() + L"\\", replacing.tempPath.substr(0, folder.Path().size() + 1));
            EXPECT_EQ("old", replacing.target); // untouched until the new file is complete
            // The temporary file already holds exactly the bytes the target ends with, so nothing
            // is written after the replacing step.
            EXPECT_EQ(ReadBytes(path), replacing.temp);
            EXPECT_NE("old", ReadBytes(path));
        }
        // The loop walks the step values as integers from kCreated to kReplacing, so it needs the
        // four steps to be consecutive numbers; a gap would leave a pass where nothing fails and
        // the write then succeeds against the expected 0. Each pass must end with the target still
        // "old" and no temporary file left in the folder.
        for (int step = CReplacingFile::kCreated; step <= CReplacingFile::kReplacing; ++step) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(folder.WriteFile(L"target.txt", "old"));
            SStepWatch watch;
            watch.failAt = step;
            EXPECT_EQ(0, writer.write(path).m_bOk);
            EXPECT_EQ("old", ReadBytes(path));
            EXPECT_EQ(std::vector<std::wstring> { L"target.txt" }, FolderNames(folder));
        }
    }
}

// Each row names a fixture file and one query. Expected is the value on success or a piece of the
// failure text, and a code of -1 leaves m_nCode unchecked. On failure the output keeps
// "unchanged", except for kDescription, which empties it.
TEST(FileManagerTest, VersionResourceTable)
{
    enum EOp { kFile, kProduct, kFileString, kProductString, kDescription };
    struct Row {
        const wchar_t* file;
        EOp op;
        bool ok;
        int code;
        const wchar_t* expected; // the value on success, a part of the text on failure
    };
    const Row rows[] = {
        { L"normal.exe", kFile, true, 0, L"7.1.2.3" },
        { L"normal.exe", kProduct, true, 0, L"7.1.0.0" },
        { L"normal.exe", kProductString, true, 0, L"7.1" },
        { L"beta.exe", kProductString, true, 0, L"2.1 beta" },
        { L"beta.exe", kFileString, true, 0, L"2.1.0.7" },
        // A fixed version counts only when major or minor is non-zero.
        { L"lowproduct.exe", kProduct, false, 0, L"ErrorCode: 0" },
        { L"lowproduct.exe", kFile, true, 0, L"3.4.5.6" },
        { L"lowfile.dll", kFile, false, 0, L"ErrorCode: 0" },
        // Without a string table the string forms fall back to the fixed record.
        { L"fixedonly.exe", kProductString, true, 0, L"4.5.0.0" },
        { L"fixedonly.exe", kFileString, true, 0, L"4.5.6.7" },
        { L"fixedonly.exe", kDescription, false, 1, L"VerQueryValue" },
        { L"described.exe", kDescription, true, 0, L"Fixture Tool" },
        { L"described.exe", kFileString, true, 0, L"1.2 release" },
        { L"none.exe", kFile, false, -1, L"FileVersionInfoSize" },
        { L"none.exe", kProductString, false, -1, L"FileVersionInfoSize" },
        { L"missing.exe", kFileString, false, -1, L"FileVersionInfoSize" },
    };
    CFileManager files;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.file << " op " << row.op);
        std::wstring path = Fixture(row.file);
        std::wstring value = L"unchanged";
        CQlbResult result;
        switch (row.op) {
        case kFile:
            result = files.GetFileVersion(path, value);
            break;
        case kProduct:
            result = files.GetProductVersion(path, value);
            break;
        case kFileString:
            result = files.GetFileVersionString(path, value);
            break;
        case kProductString:
            result = files.GetProductVersionString(path, value);
            break;
        case kDescription:
            result = files.GetFileDescription(path, value);
            break;
        }
        EXPECT_EQ(row.ok ? 1 : 0, result.m_bOk) << result.GetText();
        if (row.ok) {
            EXPECT_EQ(row.expected, value);
            continue;
        }
        // The -1 rows are files with no version resource or no file at all; their text names the
        // FileVersionInfoSize step, but their code is not checked.
        if (row.code >= 0) {
            EXPECT_EQ(row.code, result.m_nCode);
        }
        EXPECT_NE(std::wstring::npos, result.GetText().find(row.expected)) << result.GetText();
        EXPECT_EQ(row.op == kDescription ? L"" : L"unchanged", value);
    }
}

TEST(FileManagerTest, ReadTextFileTable)
{
    // Sets the C runtime locale to "C" before reading, so the ANSI row does not depend on the
    // locale the test run started with.
    setlocale(LC_ALL, "C");
    std::string hundredK(100000, 'x');
    // The hundred_k row shows a read limit of 65,536 bytes: 100,000 one-byte characters come back
    // as 65,536. Here the three mark bytes leave 65,533 bytes, which is 32,766 whole two-byte
    // characters plus one byte of the next. That partial character is dropped.
    std::string cutUtf8 = "\xEF\xBB\xBF";
    for (int i = 0; i < 40000; ++i)
        cutUtf8 += "\xC3\xA9"; // the limit falls inside the 32,767th character
    struct Row {
        const char* name;
        std::string bytes;
        int ok;
        int code;
        std::wstring expected;
    };
    // An odd last byte is not a whole unit and is dropped. A NUL inside the text becomes a blank
    // in every encoding. A file holding only a UTF-8 mark reads as empty text, and an empty file
    // fails with code 87.
    const Row rows[] = {
        // Only a stored terminating NUL is dropped, never a real last character.
        { "le_crlf", "\xFF\xFE" + Utf16Le(L"abc\r\n"), 1, 0, L"abc\r\n" },
        { "le_terminated", "\xFF\xFE" + Utf16Le(std::wstring(L"abc\0", 4)), 1, 0, L"abc" },
        { "le_nul_inside", "\xFF\xFE" + Utf16Le(std::wstring(L"a\0b", 3)), 1, 0, L"a b" },
        { "le_odd_tail", "\xFF\xFE" + Utf16Le(L"ab") + "c", 1, 0, L"ab" },
        // Big-endian units are swapped before NULs become blanks (not U+2000).
        { "be_nul_inside", "\xFE\xFF" + Utf16Be(std::wstring(L"AB\0C", 4)), 1, 0, L"AB C" },
        { "utf8", "\xEF\xBB\xBFh\xC3\xA9llo\r\n", 1, 0, L"h\u00E9llo\r\n" },
        { "utf8_nul", std::string("\xEF\xBB\xBFx\0y", 6), 1, 0, L"x y" },
        { "utf8_bom_only", "\xEF\xBB\xBF", 1, 0, L"" },
        { "ansi", std::string("plain\0text", 10), 1, 0, L"plain text" },
        { "empty", "", 0, 87, L"" },
        { "hundred_k", hundredK, 1, 0, std::wstring(65536, L'x') },
        { "utf8_cut", cutUtf8, 1, 0, std::wstring(32766, L'\u00E9') },
    };
    CTempFolder folder;
    CFileManager files;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::wstring name(row.name, row.name + strlen(row.name));
        ASSERT_TRUE(folder.WriteFile(name, row.bytes));
        std::wstring text = L"unchanged";
        CQlbResult result = files.ReadTextFile(folder.File(name), text);
        EXPECT_EQ(row.ok, result.m_bOk) << result.GetText();
        EXPECT_EQ(row.code, result.m_nCode);
        if (row.ok) {
            // EXPECT_TRUE is used so a mismatch prints only the two lengths instead of tens of
            // thousands of characters.
            EXPECT_TRUE(text == row.expected) << "length " << text.size() << " expected " << row.expected.size();
        } else {
            EXPECT_EQ(L"unchanged", text);
        }
    }
    std::wstring text;
    CQlbResult empty = files.ReadTextFile(folder.File(L"empty"), text);
    EXPECT_NE(std::wstring::npos, empty.GetText().find(L"MaxBuffer"));

    // A file error carries the class library's cause: 2 = file not found.
    CQlbResult missing = files.ReadTextFile(folder.File(L"nothing.txt"), text);
    EXPECT_EQ(0, missing.m_bOk);
    EXPECT_EQ(2, missing.m_nCode);
    // The module in the read text is "FileManager", while the writing and deleting calls below
    // report "FileMan".
    EXPECT_EQ(0u, missing.GetText().find(L"2: FileManager("));
}

// The text is stored as UTF-8 without a byte-order mark and with line ends as given. An empty text
// fails with code 87 without touching the existing file, and a folder that does not exist gives
// cause 3.
TEST(FileManagerTest, WriteTextFileIsUtf8WithoutMark)
{
    CTempFolder folder;
    CFileManager files;
    std::wstring path = folder.File(L"out.txt");
    ASSERT_EQ(1, files.WriteTextFile(L"gr\u00FC\u00DFe\r\n", path).m_bOk);
    EXPECT_EQ("gr\xC3\xBC\xC3\x9F"
              "e\r\n",
        ReadBytes(path));

    // An empty text is a failure and leaves the file as it was.
    CQlbResult empty = files.WriteTextFile(L"", path);
    EXPECT_EQ(0, empty.m_bOk);
    EXPECT_EQ(0u, empty.GetText().find(L"87: FileMan("));
    EXPECT_EQ("gr\xC3\xBC\xC3\x9F"
              "e\r\n",
        ReadBytes(path));

    CQlbResult badPath = files.WriteTextFile(L"x", folder.File(L"no\\such\\folder.txt"));
    EXPECT_EQ(0, badPath.m_bOk);
    EXPECT_EQ(3, badPath.m_nCode); // the class library's "bad path"
}

// The script is UTF-16 little-endian behind an FF FE mark: the editor's header line, CRLF, and the
// key between "[-" and "]", with no line end after it. Keys with a line break or a tab, and the
// empty key, are refused with code 87 before any file is created.
TEST(FileManagerTest, RemovalFileBytesAndRefusals)
{
    CTempFolder folder;
    CFileManager files;
    std::wstring path = folder.File(L"del0.reg");
    ASSERT_EQ(1, files.WriteRegDeleteFile(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Tool", path).m_bOk);
    EXPECT_EQ(
        "\xFF\xFE" + Utf16Le(L"Windows Registry Editor Version 5.00\r\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Tool]"),
        ReadBytes(path));

    const wchar_t* refused[] = {
        L"HKEY_CURRENT_USER\\Software\\X\r\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Victim",
        L"HKEY_CURRENT_USER\\Software\\Tab\there",
        L"",
    };
    for (const wchar_t* key : refused) {
        // The trace shows only the key's length, since some keys hold control characters.
        SCOPED_TRACE(testing::Message() << "key length " << wcslen(key));
        std::wstring target = folder.File(L"refused.reg");
        CQlbResult result = files.WriteRegDeleteFile(key, target);
        EXPECT_EQ(0, result.m_bOk);
        EXPECT_EQ(87, result.m_nCode);
        EXPECT_FALSE(FileExists(target));
    }
}

// The registry editor really removes a key whose name is not ASCII.
TEST(FileManagerTest, RegistryEditorRemovesNonAsciiKey)
{
    // The key lives under a unique scratch path and gets a subkey, so the test also shows that the
    // removal takes the whole tree.
    std::wstring keyPath = UniqueScratchKeyPath(L"regdel") + L"\\Pr\u00F6gr\u00E4m \u20AC";
    {
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, keyPath + L"\\Sub"));
    }
    CTempFolder folder;
    std::wstring script = folder.File(L"del.reg");
    ASSERT_EQ(1, CFileManager().WriteRegDeleteFile(L"HKEY_CURRENT_USER\\" + keyPath, script).m_bOk);

    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    // Runs regedit from the Windows folder with /S, which imports without asking; both paths are
    // quoted in case they hold spaces.
    std::wstring command = L"\"" + std::wstring(windows) + L"\\regedit.exe\" /S \"" + script + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command line, so it gets the string's own writable buffer.
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    // Waits up to 60 seconds; both handles are closed whatever the wait returns.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 60000));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    CRegKey gone;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, gone.Open(HKEY_CURRENT_USER, keyPath));
    // Cleans up from the parent of the removed key, which is the key path cut at its last
    // backslash.
    RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.substr(0, keyPath.rfind(L'\\')).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, keyPath.substr(0, keyPath.rfind(L'\\')).c_str());
}

// Environment names in the pattern are expanded first. A wildcard folder part matches folders
// only, and the search goes down only through folders that match each part in turn, so the file
// must sit in a folder matched by the last part. Thus root\app.exe is not found under "*", X\v2 is
// a file and is not entered, and X\w1\bin is skipped because w1 does not match v*.
TEST(FileManagerTest, FindFileDescendsOnlyIntoMatchingFolders)
{
    CTempFolder root;
    const wchar_t* folders[] = { L"A", L"A\\Tools", L"B", L"B\\Tools", L"C", L"C\\Tools", L"X", L"X\\v1", L"X\\v1\\bin",
        L"X\\w1", L"X\\w1\\bin" };
    for (const wchar_t* f : folders)
        ASSERT_TRUE(CreateDirectoryW(root.File(f).c_str(), nullptr));
    ASSERT_TRUE(root.WriteFile(L"A\\Tools\\app.exe", "a"));
    ASSERT_TRUE(root.WriteFile(L"C\\Tools\\other.exe", "c"));
    ASSERT_TRUE(root.WriteFile(L"app.exe", "decoy on the wildcard level"));
    ASSERT_TRUE(root.WriteFile(L"X\\v1\\bin\\tool.exe", "t"));
    ASSERT_TRUE(root.WriteFile(L"X\\v2", "a file matching the folder mask v*"));
    ASSERT_TRUE(root.WriteFile(L"X\\w1\\bin\\tool.exe", "not under v*"));
    CScopedEnv env(L"QLBTEST_ROOT", root.Path());

    struct Row {
        const wchar_t* pattern;
        const wchar_t* name;
        const wchar_t* expected; // below the root; null = not found
    };
    const Row rows[] = {
        { L"%QLBTEST_ROOT%\\*\\Tools", L"app.exe", L"A\\Tools\\app.exe" },
        { L"%QLBTEST_ROOT%\\*\\v*\\bin", L"tool.exe", L"X\\v1\\bin\\tool.exe" },
        { L"%QLBTEST_ROOT%\\A\\Tools", L"app.exe", L"A\\Tools\\app.exe" },
        { L"%QLBTEST_ROOT%\\*", L"app.exe", nullptr },
        { L"%QLBTEST_ROOT%\\*\\Tools", L"missing.exe", nullptr },
        { L"%QLBTEST_ROOT%\\Nowhere\\*", L"app.exe", nullptr },
    };
    CFileManager files;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.pattern << " " << row.name);
        std::wstring found = L"unchanged";
        CQlbResult result = files.FindFile(row.pattern, row.name, found);
        if (row.expected == nullptr) {
            EXPECT_EQ(0, result.m_bOk);
            EXPECT_EQ(L"unchanged", found);
        } else {
            EXPECT_EQ(1, result.m_bOk) << result.GetText();
            EXPECT_EQ(root.File(row.expected), found);
        }
    }

    // Two hits: the last one found is the answer, and both are real hits.
    ASSERT_TRUE(root.WriteFile(L"B\\Tools\\app.exe", "b"));
    // The folder listing order is not fixed, so either of the two files is accepted.
    std::wstring found;
    ASSERT_EQ(1, files.FindFile(L"%QLBTEST_ROOT%\\*\\Tools", L"app.exe", found).m_bOk);
    EXPECT_TRUE(found == root.File(L"A\\Tools\\app.exe") || found == root.File(L"B\\Tools\\app.exe"));
}

// FindLargestFile takes a folder ending in a backslash, environment names included, and a mask.
// big.exe wins because bigger.txt misses the mask and folder.exe is a folder. When nothing
// matches, the call fails with code 1 and "Invalid Handle" and leaves the name alone.
TEST(FileManagerTest, FindLargestFileAndSize)
{
    CTempFolder root;
    ASSERT_TRUE(root.WriteFile(L"small.exe", std::string(10, 's')));
    ASSERT_TRUE(root.WriteFile(L"big.exe", std::string(300, 'b')));
    ASSERT_TRUE(root.WriteFile(L"bigger.txt", std::string(900, 't')));
    ASSERT_TRUE(CreateDirectoryW(root.File(L"folder.exe").c_str(), nullptr));
    CScopedEnv env(L"QLBTEST_ROOT", root.Path());
    CFileManager files;

    std::wstring name;
    ASSERT_EQ(1, files.FindLargestFile(L"%QLBTEST_ROOT%\\", L"*.exe", name).m_bOk);
    EXPECT_EQ(L"big.exe", name);

    name = L"unchanged";
    CQlbResult none = files.FindLargestFile(root.Path() + L"\\", L"*.dll", name);
    EXPECT_EQ(0, none.m_bOk);
    EXPECT_EQ(1, none.m_nCode);
    EXPECT_NE(std::wstring::npos, none.GetText().find(L"Invalid Handle"));
    EXPECT_EQ(L"unchanged", name);

    // Only empty entries: failed with code 0 and no message.
    CTempFolder empties;
    ASSERT_TRUE(empties.WriteFile(L"a.exe", ""));
    ASSERT_TRUE(empties.WriteFile(L"b.exe", ""));
    CQlbResult zero = files.FindLargestFile(empties.Path() + L"\\", L"*.exe", name);
    EXPECT_EQ(0, zero.m_bOk);
    EXPECT_EQ(L"ErrorCode: 0", zero.GetText());

    // A tie keeps the entry listed first.
    CTempFolder tie;
    ASSERT_TRUE(tie.WriteFile(L"one.exe", "12345"));
    ASSERT_TRUE(tie.WriteFile(L"two.exe", "abcde"));
    // The first entry the system lists is read beforehand, since the listing order is not fixed
    // and a tie must keep that entry.
    WIN32_FIND_DATAW first;
    HANDLE find = FindFirstFileW((tie.Path() + L"\\*.exe").c_str(), &first);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    FindClose(find);
    ASSERT_EQ(1, files.FindLargestFile(tie.Path() + L"\\", L"*.exe", name).m_bOk);
    EXPECT_EQ(first.cFileName, name);

    ULONGLONG size = 7;
    ASSERT_EQ(1, files.GetFileSize(root.File(L"big.exe"), size).m_bOk);
    EXPECT_EQ(300u, size);
    // GetFileSize accepts a wildcard name; with one match here it gives that file's 900 bytes. A
    // missing file fails and leaves size at 7.
    ASSERT_EQ(1, files.GetFileSize(root.File(L"*.txt"), size).m_bOk);
    EXPECT_EQ(900u, size);
    size = 7;
    CQlbResult missing = files.GetFileSize(root.File(L"missing.bin"), size);
    EXPECT_EQ(0, missing.m_bOk);
    EXPECT_NE(std::wstring::npos, missing.GetText().find(L"Invalid Handle"));
    EXPECT_EQ(7u, size);
}

// Deleting reports the system error as its code: a second delete of the same file fails with
// ERROR_FILE_NOT_FOUND, which is 2, and the text begins with that number and "FileMan(".
TEST(FileManagerTest, DeletesFiles)
{
    CTempFolder root;
    ASSERT_TRUE(root.WriteFile(L"x.tmp", "x"));
    CFileManager files;
    EXPECT_EQ(1, files.DeleteFile(root.File(L"x.tmp")).m_bOk);
    EXPECT_FALSE(FileExists(root.File(L"x.tmp")));
    CQlbResult again = files.DeleteFile(root.File(L"x.tmp"));
    EXPECT_EQ(0, again.m_bOk);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, again.m_nCode);
    EXPECT_EQ(0u, again.GetText().find(L"2: FileMan("));
}

// Names match without regard to case, and an unknown name expands to nothing. A lone or unpaired
// '%' stays as written: "a%QLBTEST_A%b%c" gives "aalphab%c", the last '%' having no partner. "%%"
// is an empty name and vanishes.
TEST(FileManagerTest, ExpandEnvironmentTable)
{
    CScopedEnv a(L"QLBTEST_A", L"alpha");
    CScopedEnv b(L"QLBTEST_B", L"%QLBTEST_A%");
    wchar_t windows[MAX_PATH];
    // WINDIR is read through the system so that the expected rows follow this machine's Windows
    // folder.
    GetEnvironmentVariableW(L"WINDIR", windows, MAX_PATH);
    struct Row {
        const wchar_t* text;
        std::wstring expected;
    };
    const Row rows[] = {
        { L"%WINDIR%\\System32", std::wstring(windows) + L"\\System32" },
        { L"%windir%\\System32", std::wstring(windows) + L"\\System32" },
        { L"%NOSUCHVAR_QLB%\\x", L"\\x" },
        { L"%QLBTEST_A%-%QLBTEST_A%", L"alpha-alpha" },
        { L"50%", L"50%" },
        { L"a%QLBTEST_A%b%c", L"aalphab%c" },
        { L"%QLBTEST_B%", L"%QLBTEST_A%" }, // a value is not expanded again
        { L"%%x", L"x" },
        { L"", L"" },
        { L"C:\\plain", L"C:\\plain" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text);
        EXPECT_EQ(row.expected, CFileManager::ExpandEnvironment(row.text));
    }
}

// Maps a system error to the class library's file-exception cause. An invalid handle counts as not
// found and an invalid name as a bad path, while any error not listed gives 1.
TEST(FileManagerTest, FileErrorCauses)
{
    const struct {
        DWORD error;
        int cause;
    } rows[] = {
        { NO_ERROR, 0 },
        { ERROR_FILE_NOT_FOUND, 2 },
        { ERROR_PATH_NOT_FOUND, 3 },
        { ERROR_ACCESS_DENIED, 5 },
        { ERROR_INVALID_HANDLE, 2 },
        { ERROR_SHARING_VIOLATION, 11 },
        { ERROR_LOCK_VIOLATION, 12 },
        { ERROR_DISK_FULL, 13 },
        { ERROR_HANDLE_EOF, 14 },
        { ERROR_INVALID_NAME, 3 },
        { 12345, 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(row.cause, CFileManager::FileErrorCause(row.error));
    }
}
