// The executable version search's file versions: each file's version resource
// is read once per change of the file, and the search's results stay those of
// a search without the store.
#include "inventory/jobs/ExeVersionSearch.h"
#include "inventory/model/FileVersionCache.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/scan/ExeChangeCheck.h"
#include "inventory/scan/SoftwareScanner.h"
#include "inventory/store/QlbRegistryManager.h"
#include "foundation/RegKey.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::wstring Fixture(const wchar_t* name) { return TestProgramFolder() + L"\\fixtures\\versionsearch\\" + name; }

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

// Sets the major and minor part of the fixed product version in the file's
// version resource, in place: the file keeps its size.
bool PatchProductVersion(const std::wstring& path, WORD major, WORD minor)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    const char signature[] = { '\xBD', '\x04', '\xEF', '\xFE' };
    const size_t at = bytes.find(std::string(signature, 4));
    // dwSignature, dwStrucVersion, dwFileVersionMS, dwFileVersionLS, then dwProductVersionMS.
    if (at == std::string::npos || at + 20 > bytes.size())
        return false;
    const DWORD productMs = MAKELONG(minor, major);
    memcpy(&bytes[at + 16], &productMs, 4);
    return WriteBytes(path, bytes);
}

bool Append(const std::wstring& path, size_t count)
{
    std::string bytes;
    return ReadFileBytes(path, bytes) && WriteBytes(path, bytes + std::string(count, '\0'));
}

// A last write time of its own, so that a change within the file system's
// time resolution still shows.
bool SetWriteTime(const std::wstring& path, ULONGLONG time)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME written = { static_cast<DWORD>(time), static_cast<DWORD>(time >> 32) };
    const bool ok = SetFileTime(file, nullptr, nullptr, &written) != FALSE;
    CloseHandle(file);
    return ok;
}

// What the program keeps of the executable it read (SFound::exePath and exeStamp).
enum EExeKept {
    EXE_NONE, // none: no file gave an answer of its own
    EXE_STAMPED, // the file, with its stamp as read
    EXE_READ_AGAIN, // the file, with a stamp of zero: a rescan reads it again
};

void ExpectExeKept(EExeKept kept, const std::wstring& exe, const CExeVersionSearch::SFound& found)
{
    EXPECT_EQ(kept == EXE_NONE ? L"" : exe, found.exePath);
    SFileStamp now;
    if (kept == EXE_STAMPED) {
        ASSERT_TRUE(CSoftwareScanner::ReadFileStamp(exe, now));
        EXPECT_TRUE(now == found.exeStamp);
    } else {
        EXPECT_TRUE(SFileStamp() == found.exeStamp);
    }
    // What a rescan makes of it: one look at the file.
    CSoftwareItem program;
    program.SetExeFile(found.exePath, found.exeStamp);
    EXPECT_EQ(kept == EXE_READ_AGAIN, CExeChangeCheck().HasChanged(program));
}

size_t StoredFileCount()
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, REG_KEY_FILEVERSIONS, KEY_READ | KEY_WOW64_64KEY) != ERROR_SUCCESS)
        return 0;
    std::vector<std::wstring> names;
    key.EnumValueNames(names);
    return names.size();
}

} // namespace

class FileVersionCacheTest : public testing::Test {
protected:
    // One program whose install location is the test's folder: the search
    // reads the largest executable there, main.exe.
    CExeVersionSearch::SFound Search(size_t& reads)
    {
        CSoftwareItem program;
        program.SetRegKey(L"Program");
        program.SetDisplayName(L"Program");
        program.SetInstallLocation(m_folder.Path());
        CExeVersionSearch search(nullptr);
        search.AddProgram(0, program);
        search.Search(nullptr);
        reads = search.GetFigures().versionReads;
        EXPECT_EQ(1u, search.GetResults().size());
        return search.GetResults().empty() ? CExeVersionSearch::SFound() : search.GetResults()[0];
    }

    CScopedRegistryOverride m_hkcu;
    CTempFolder m_folder;
};

TEST_F(FileVersionCacheTest, AFileIsReadOncePerChange)
{
    const std::wstring exe = m_folder.File(L"main.exe");
    const ULONGLONG time = 0x01D9000000000000ull;
    const ULONGLONG kMinute = 60ull * 10000000ull;
    struct Row {
        const char* what;
        std::function<bool()> change;
        const wchar_t* version; // null: none found
        size_t reads;
        size_t stored;
        EExeKept kept;
    };
    const Row rows[] = {
        { "new file", [&] { return CopyFileW(Fixture(L"main.exe").c_str(), exe.c_str(), FALSE) != FALSE; }, L"7.1.0.0",
            1, 1, EXE_STAMPED },
        { "same file", [] { return true; }, L"7.1.0.0", 0, 1, EXE_STAMPED },
        { "grown file", [&] { return PatchProductVersion(exe, 8, 2) && Append(exe, 4096) && SetWriteTime(exe, time); },
            L"8.2.0.0", 1, 1, EXE_STAMPED },
        { "touched file, same size",
            [&] { return PatchProductVersion(exe, 8, 3) && SetWriteTime(exe, time + kMinute); }, L"8.3.0.0", 1, 1,
            EXE_STAMPED },
        { "version resource removed",
            [&] { return CopyFileW(Fixture(L"noversion.exe").c_str(), exe.c_str(), FALSE) != FALSE; }, nullptr, 1, 1,
            EXE_NONE },
        { "still without version", [] { return true; }, nullptr, 0, 1, EXE_NONE },
        { "file gone", [&] { return DeleteFileW(exe.c_str()) != FALSE; }, nullptr, 0, 0, EXE_NONE },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.change());
        size_t reads = 99;
        const CExeVersionSearch::SFound found = Search(reads);
        EXPECT_EQ(row.version != nullptr, found.found);
        EXPECT_EQ(row.version != nullptr ? row.version : L"", found.version);
        EXPECT_EQ(row.reads, reads);
        EXPECT_EQ(row.stored, StoredFileCount());
        ExpectExeKept(row.kept, exe, found);
    }
}

TEST_F(FileVersionCacheTest, TheStoreKeepsWhatReadsBackAndDropsTheRest)
{
    CFileVersionCache written;
    SFileVersionEntry entry;
    entry.stamp = { 1234, 0x01D9000000000001ull };
    entry.hasVersion = true;
    entry.version = L"1.2.3.4";
    written.Store(L"C:\\Programs\\App\\App.EXE", entry);
    SFileVersionEntry none;
    none.stamp = { 99, 7 };
    written.Store(L"C:\\Programs\\Other\\other.exe", none);
    CQlbRegistryManager store;
    ASSERT_TRUE(store.WriteFileVersions(written));
    EXPECT_TRUE(written.GetChanged().empty());
    // What another program might leave there: other types and shapes.
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, REG_KEY_FILEVERSIONS, KEY_ALL_ACCESS | KEY_WOW64_64KEY));
    ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"c:\\text.exe", L"1.0"));
    ASSERT_EQ(ERROR_SUCCESS, key.SetBinary(L"c:\\short.exe", "\x01\x02", 2));
    ASSERT_EQ(ERROR_SUCCESS, key.SetBinary(L"C:\\Upper.exe", std::string(20, '\0').data(), 20));

    CFileVersionCache read;
    ASSERT_TRUE(store.ReadFileVersions(read));
    ASSERT_EQ(2u, read.GetCount());
    SFileVersionEntry got;
    // Names compare without case; an entry answers only for its stamp.
    EXPECT_TRUE(read.Find(L"c:\\programs\\app\\app.exe", entry.stamp, got));
    EXPECT_TRUE(got.hasVersion);
    EXPECT_EQ(L"1.2.3.4", got.version);
    EXPECT_FALSE(read.Find(L"C:\\Programs\\App\\App.EXE", { 1234, 0x01D9000000000002ull }, got));
    EXPECT_TRUE(read.Find(L"C:\\Programs\\Other\\other.exe", none.stamp, got));
    EXPECT_FALSE(got.hasVersion);

    // A complete search dropped what it did not ask for, unusable values included.
    read.DropUnseen();
    ASSERT_TRUE(store.WriteFileVersions(read));
    std::vector<std::wstring> names;
    ASSERT_EQ(ERROR_SUCCESS, key.EnumValueNames(names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::wstring> { L"c:\\programs\\app\\app.exe", L"c:\\programs\\other\\other.exe" }), names);
}

// The store's names are the files' keys: a key that another process folded
// otherwise would be read again there, and dropped. The program sets the
// user's locale for its C runtime; a key must not depend on it.
TEST(FileVersionCacheKeyTest, KeysFoldAlikeUnderEveryLocale)
{
    const struct {
        const wchar_t* path;
        const wchar_t* otherCase;
    } rows[] = {
        { L"C:\\Program Files\\App\\App.EXE", L"c:\\program files\\app\\app.exe" },
        { L"C:\\Programme\\\u00DCber\\\u00C4rger.exe", L"c:\\programme\\\u00FCber\\\u00E4rger.EXE" },
        { L"D:\\\u03A3\u03CD\u03C3\u03C4\u03B7\u03BC\u03B1\\app.exe",
            L"d:\\\u03C3\u03CD\u03C3\u03C4\u03B7\u03BC\u03B1\\APP.exe" },
        { L"C:\\\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B\\\u0418\u0433\u0440\u0430.exe",
            L"C:\\\u043F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B\\\u0438\u0433\u0440\u0430.exe" },
        { L"C:\\Apps\\\u00C5\u00C6\u00D8\\\u0152uvre.exe", L"c:\\apps\\\u00E5\u00E6\u00F8\\\u0153UVRE.exe" },
    };
    const std::wstring before = _wsetlocale(LC_ALL, nullptr);
    std::vector<std::wstring> keys;
    for (const wchar_t* locale : { L"C", L"German_Germany.1252", L"Russian_Russia.1251", L"Turkish_Turkey.1254" }) {
        SCOPED_TRACE(testing::Message() << "locale " << std::string(locale, locale + wcslen(locale)));
        ASSERT_NE(nullptr, _wsetlocale(LC_ALL, locale));
        for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
            SCOPED_TRACE(i);
            const std::wstring key = CFileVersionCache::KeyOf(rows[i].path);
            EXPECT_EQ(key, CFileVersionCache::KeyOf(rows[i].otherCase));
            if (keys.size() <= i)
                keys.push_back(key);
            EXPECT_EQ(keys[i], key);
        }
    }
    _wsetlocale(LC_ALL, before.c_str());
    // An ASCII path keeps the name that earlier builds stored it under.
    EXPECT_EQ(rows[0].otherCase, keys[0]);
}

namespace {

// Puts another text in the store's entry of a file, its stamp kept.
bool SetStoredText(const std::wstring& path, const std::wstring& text)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, REG_KEY_FILEVERSIONS, KEY_ALL_ACCESS | KEY_WOW64_64KEY) != ERROR_SUCCESS)
        return false;
    const std::wstring name = CFileVersionCache::KeyOf(path);
    std::vector<BYTE> data;
    const size_t kHeader = 8 + 8 + 4; // size, write time, flags
    if (key.QueryBinary(name.c_str(), data) != ERROR_SUCCESS || data.size() < kHeader)
        return false;
    data.resize(kHeader);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
    data.insert(data.end(), bytes, bytes + text.size() * sizeof(wchar_t));
    return key.SetBinary(name.c_str(), data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

} // namespace

TEST_F(FileVersionCacheTest, OnlyWhatTheFileItselfSaysIsRemembered)
{
    const std::wstring exe = m_folder.File(L"main.exe");
    HANDLE held = INVALID_HANDLE_VALUE;
    struct Row {
        const char* what;
        std::function<bool()> change;
        const wchar_t* version; // null: none found
        size_t reads;
        size_t stored;
        EExeKept kept;
    };
    const Row rows[] = {
        { "new file, held by a program that shares it with none",
            [&] {
                if (!CopyFileW(Fixture(L"main.exe").c_str(), exe.c_str(), FALSE))
                    return false;
                held = CreateFileW(exe.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
                return held != INVALID_HANDLE_VALUE;
            },
            nullptr, 1, 0, EXE_READ_AGAIN },
        { "let go", [&] { return CloseHandle(held) != FALSE; }, L"7.1.0.0", 1, 1, EXE_STAMPED },
        { "a remembered text that is no version", [&] { return SetStoredText(exe, L"n/a"); }, L"7.1.0.0", 1, 1,
            EXE_STAMPED },
        { "remembered as read again", [] { return true; }, L"7.1.0.0", 0, 1, EXE_STAMPED },
        { "a remembered text of other characters", [&] { return SetStoredText(exe, std::wstring(L"7.1\x0001")); },
            L"7.1.0.0", 1, 1, EXE_STAMPED },
        { "no version resource",
            [&] { return CopyFileW(Fixture(L"noversion.exe").c_str(), exe.c_str(), FALSE) != FALSE; }, nullptr, 1, 1,
            EXE_NONE },
        { "remembered without version", [] { return true; }, nullptr, 0, 1, EXE_NONE },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.change());
        size_t reads = 99;
        const CExeVersionSearch::SFound found = Search(reads);
        EXPECT_EQ(row.version != nullptr, found.found);
        EXPECT_EQ(row.version != nullptr ? row.version : L"", found.version);
        EXPECT_EQ(row.reads, reads);
        EXPECT_EQ(row.stored, StoredFileCount());
        ExpectExeKept(row.kept, exe, found);
    }
}

// What a rescan looks at: the file a kept program's version came from, on a
// local drive, with one look and no read.
TEST(ExeChangeCheckTest, LooksAtLocalExecutablesOnly)
{
    CTempFolder folder;
    const std::wstring exe = folder.File(L"app.exe");
    ASSERT_TRUE(CopyFileW(Fixture(L"main.exe").c_str(), exe.c_str(), FALSE));
    SFileStamp stamp;
    ASSERT_TRUE(CSoftwareScanner::ReadFileStamp(exe, stamp));
    SFileStamp other = stamp;
    other.writeTime += 1;
    const struct {
        const char* what;
        std::wstring path;
        SFileStamp stamp;
        bool changed;
    } rows[] = {
        { "no executable", L"", SFileStamp(), false },
        { "the same file", exe, stamp, false },
        { "written since", exe, other, true },
        { "to be read again", exe, SFileStamp(), true },
        { "gone", folder.File(L"gone.exe"), stamp, true },
        { "out of reach at the search, still away", folder.File(L"gone.exe"), SFileStamp::Unreached(), false },
        { "out of reach at the search, there now", exe, SFileStamp::Unreached(), true },
        { "a folder out of reach at the search, there now", folder.Path() + L"\\", SFileStamp::Unreached(), true },
        { "on a share", L"\\\\server\\share\\app.exe", SFileStamp(), false },
    };
    CExeChangeCheck check;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CSoftwareItem program;
        program.SetExeFile(row.path, row.stamp);
        EXPECT_EQ(row.changed, check.HasChanged(program));
    }
}

// Enough programs for the search to read on several threads: each cache
// entry and each version comes back at its program's place, and a key name
// listed twice (two registry views) is read once and shared.
TEST(ExeVersionSearchTest, ManyProgramsComeBackEachAtItsPlace)
{
    CScopedRegistryOverride hkcu;
    CTempFolder folder;
    const std::wstring older = folder.File(L"older.exe");
    const std::wstring newer = folder.File(L"newer.exe");
    ASSERT_TRUE(CopyFileW(Fixture(L"main.exe").c_str(), older.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Fixture(L"main.exe").c_str(), newer.c_str(), FALSE));
    ASSERT_TRUE(PatchProductVersion(newer, 8, 2));
    const size_t kPrograms = 600;
    CExeVersionSearch search(nullptr);
    for (size_t i = 0; i < kPrograms; ++i) {
        CSoftwareItem program;
        // The last ten share the key names of the first ten.
        const size_t keyNumber = i < kPrograms - 10 ? i : i - (kPrograms - 10);
        program.SetRegKey(L"Program" + std::to_wstring(keyNumber));
        program.SetDisplayName(L"Program " + std::to_wstring(keyNumber));
        program.SetDisplayIcon(L"\"" + (i % 2 == 0 ? older : newer) + L"\",0");
        if (i % 3 == 0 && i < kPrograms - 10) {
            program.SetRegVersionText(L"1.0", false);
            program.m_nProductId = static_cast<unsigned>(i + 1);
            ASSERT_TRUE(CQlbRegistryManager().WriteProductValues(program));
        }
        search.AddRecord(i, program);
        search.AddProgram(i, program);
    }
    search.Search(nullptr);
    ASSERT_EQ(kPrograms, search.GetRecords().size());
    ASSERT_EQ(kPrograms, search.GetResults().size());
    EXPECT_TRUE(search.GetFigures().complete);
    for (size_t i = 0; i < kPrograms; ++i) {
        SCOPED_TRACE(i);
        const size_t keyNumber = i < kPrograms - 10 ? i : i - (kPrograms - 10);
        const CExeVersionSearch::SCached& cached = search.GetRecords()[i];
        EXPECT_EQ(i, cached.index);
        EXPECT_EQ(L"Program" + std::to_wstring(keyNumber), cached.record.keyName);
        EXPECT_EQ(keyNumber % 3 == 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND, cached.record.opened);
        if (i >= kPrograms - 10) {
            EXPECT_EQ(search.GetRecords()[keyNumber].record.stored, cached.record.stored);
        }
        const CExeVersionSearch::SFound& found = search.GetResults()[i];
        EXPECT_EQ(i, found.index);
        EXPECT_TRUE(found.found);
        EXPECT_EQ(i % 2 == 0 ? L"7.1.0.0" : L"8.2.0.0", found.version);
        EXPECT_EQ(i % 2 == 0 ? older : newer, found.exePath);
    }
}
