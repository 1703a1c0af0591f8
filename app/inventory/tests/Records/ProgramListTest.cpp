/*
 * Round-trips program lists through CSoapCon: CreateProgramList starts a list with a path and
 * title, AddProgram appends one CExportData at a time, WriteProgramList writes the XML file and
 * FreeProgramList drops the list. ReadProgramList, GetProgram, GetProgramListTitle and
 * CloseProgramList read a file back. The tests inspect the written bytes for escaping, omitted
 * fields and the absence of an old file's tail, and count the folder's files to show no temporary
 * file stays behind. The writer puts the file in place through CReplacingFile, whose step hook
 * lets the last test watch and fail each step.
 */
#include "inventory/connection/SoapCon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/ReplacingFile.h"
#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"
#include "TestFixtures.h"

namespace {

// Reads a whole file as raw bytes, or returns an empty string if it cannot be opened; the share
// flags let it read a file another handle still holds open for writing.
std::string ReadBytes(const std::wstring& path)
{
    CScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return std::string();
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    // The loop ends on a read error or on a successful read of zero bytes, which is end of file.
    while (ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

// m_sDescription is set to text that no written file may contain, since the writer must not store
// the description.
CExportData Program(const std::wstring& name, const std::wstring& publisher, const std::wstring& productCode,
    const std::wstring& notes, int locale)
{
    CExportData data;
    data.m_sName = name;
    data.m_sPublisher = publisher;
    data.m_sProductCode = productCode;
    data.m_sNotes = notes;
    data.m_nLocaleId = locale;
    data.m_sDescription = L"never written";
    return data;
}

// Writes a list in the order the connection needs: create, add each program, write, free. An
// ASSERT failing here returns only from this helper, so callers check the result they get back as
// well.
void WriteList(
    const std::wstring& path, const std::wstring& title, const std::vector<CExportData>& programs, CQlbResult& result)
{
    CSoapCon connection;
    result = connection.CreateProgramList(path, title);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
    for (const CExportData& program : programs) {
        result = connection.AddProgram(program);
        ASSERT_TRUE(result.m_bOk);
    }
    // The write's result is left in result for the caller; FreeProgramList runs whether the write
    // succeeded or not.
    result = connection.WriteProgramList();
    connection.FreeProgramList();
}

// Files in a folder other than the given ones (left-over temporary files).
int CountFiles(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    CScopedFind find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    int count = 0;
    if (!find)
        return 0;
    do {
        // Directories, . and .. among them, are not counted.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++count;
    } while (FindNextFileW(find.Get(), &data));
    return count;
}

} // namespace

TEST(ProgramListTest, RoundTripKeepsNonAsciiPathNamesAndMarkup)
{
    CTempFolder temp;
    // Folder and file names outside ASCII check that the wide path reaches the file system
    // unchanged.
    std::wstring folder = temp.File(L"Pr\u00F6gr\u00E4mme \u00FC");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring path = folder + L"\\Liste \u20AC.qpl";
    const std::vector<CExportData> written = {
        Program(L"\u00DCn\u00EFcode <b>&amp;</b>", L"P&G \"Ltd\"", L"{12345678-1234-1234-1234-123456789012}",
            L"line 1\r\nline 2 \u65E5\u672C", 1031),
        Program(L"", L"", L"", L"", 0),
        Program(L"Only a name", L"", L"", L"", -5),
    };
    CQlbResult result;
    WriteList(path, L"Tom & Jerry <1>", written, result);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());

    std::string bytes = ReadBytes(path);
    // find returning 0 means the declaration starts at the very first byte, with nothing before
    // it.
    EXPECT_EQ(0u, bytes.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<programs "));
    EXPECT_NE(std::string::npos, bytes.find(" version=\"15.0.1962\""));
    // In the attribute & and < are escaped, while > is written as it is.
    EXPECT_NE(std::string::npos, bytes.find(" title=\"Tom &amp; Jerry &lt;1>\""));
    // The name already holds &amp;, which is escaped again to &amp;amp;, so reading it back yields
    // the literal text rather than an ampersand.
    EXPECT_NE(std::string::npos,
        bytes.find("<ns1:name>\xC3\x9Cn\xC3\xAF"
                   "code &lt;b&gt;&amp;amp;&lt;/b&gt;</ns1:name>"));
    // An empty program is a name element and nothing else; locale 0 and below is not written.
    EXPECT_NE(std::string::npos, bytes.find("<ns1:program><ns1:name/></ns1:program>"));
    // A negative locale is left out like 0, so this program is only its name.
    EXPECT_NE(std::string::npos, bytes.find("<ns1:program><ns1:name>Only a name</ns1:name></ns1:program>"));
    EXPECT_EQ(std::string::npos, bytes.find("never written"));
    EXPECT_EQ(1, CountFiles(folder)); // no temporary file left beside it

    CSoapCon reader;
    // ReadProgramList returns the number of programs read; while a list is open a second call
    // returns 0 instead of reading again.
    ASSERT_EQ(3, reader.ReadProgramList(path));
    EXPECT_EQ(L"Tom & Jerry <1>", reader.GetProgramListTitle());
    EXPECT_EQ(0, reader.ReadProgramList(path)); // already open
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CExportData read = reader.GetProgram(i);
        EXPECT_EQ(written[i].m_sName, read.m_sName);
        EXPECT_EQ(written[i].m_sPublisher, read.m_sPublisher);
        EXPECT_EQ(written[i].m_sProductCode, read.m_sProductCode);
        EXPECT_EQ(written[i].m_sNotes, read.m_sNotes);
        // Locales of 0 and below were not written, so -5 reads back as 0.
        EXPECT_EQ(written[i].m_nLocaleId > 0 ? written[i].m_nLocaleId : 0, read.m_nLocaleId);
        EXPECT_TRUE(read.m_sDescription.empty());
    }
    // Indices outside 0 to 2 give an empty CExportData.
    EXPECT_TRUE(reader.GetProgram(3).m_sName.empty());
    EXPECT_TRUE(reader.GetProgram(-1).m_sName.empty());
    reader.CloseProgramList();
    EXPECT_EQ(3, reader.ReadProgramList(path)); // open again after closing
}

TEST(ProgramListTest, EmptyTitleIsNotWrittenAndAnOverwrittenLongerFileLeavesNoTail)
{
    CTempFolder temp;
    std::wstring path = temp.File(L"list.qpl");
    // A 20000-byte old file, longer than the new list: had the writer kept its length, x's would
    // remain after </programs>.
    ASSERT_TRUE(temp.WriteFile(L"list.qpl", std::string(20000, 'x')));
    CQlbResult result;
    WriteList(path, L"", { Program(L"A", L"", L"", L"", 0) }, result);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());

    std::string bytes = ReadBytes(path);
    EXPECT_EQ(std::string::npos, bytes.find("title="));
    EXPECT_EQ(std::string::npos, bytes.find("xx"));
    ASSERT_GE(bytes.size(), 11u);
    // 11 is the length of </programs>, which must be the file's last bytes.
    EXPECT_EQ("</programs>", bytes.substr(bytes.size() - 11));

    CSoapCon reader;
    EXPECT_EQ(1, reader.ReadProgramList(path));
    EXPECT_EQ(L"", reader.GetProgramListTitle());
}

TEST(ProgramListTest, ReadingReportsMissingFilesAndDropsNilEntries)
{
    CTempFolder temp;
    CSoapCon missing;
    // A file that does not exist gives -3, an empty path 0.
    EXPECT_EQ(-3, missing.ReadProgramList(temp.File(L"none.qpl")));
    EXPECT_EQ(0, missing.ReadProgramList(L""));

    // A crafted file: a nil entry between two programs.
    const char nilFile[]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<programs xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns1=\"%NS%\" title=\"t\">"
          "<ns1:program><ns1:name>first</ns1:name></ns1:program>"
          "<ns1:program xsi:nil=\"true\"/>"
          "<ns1:program><ns1:notes>n</ns1:notes><ns1:name>second</ns1:name></ns1:program>"
          "</programs>";
    std::string text = nilFile;
    // The service namespace of this build, taken from a file it wrote.
    std::wstring reference = temp.File(L"reference.qpl");
    CQlbResult result;
    WriteList(reference, L"", {}, result);
    ASSERT_TRUE(result.m_bOk);
    std::string written = ReadBytes(reference);
    // Copies the namespace out of a list this build wrote, so the crafted file matches the one the
    // reader expects; 11 is the length of xmlns:ns1=" and 4 that of %NS%.
    size_t start = written.find("xmlns:ns1=\"");
    ASSERT_NE(std::string::npos, start);
    start += 11;
    std::string ns = written.substr(start, written.find('"', start) - start);
    text.replace(text.find("%NS%"), 4, ns);
    ASSERT_TRUE(temp.WriteFile(L"nil.qpl", text));

    CSoapCon reader;
    // The nil entry is dropped, leaving 2, and the second program has its notes before its name,
    // so the reader does not depend on element order.
    ASSERT_EQ(2, reader.ReadProgramList(temp.File(L"nil.qpl")));
    EXPECT_EQ(L"first", reader.GetProgram(0).m_sName);
    EXPECT_EQ(L"second", reader.GetProgram(1).m_sName);
    EXPECT_EQ(L"n", reader.GetProgram(1).m_sNotes);
}

TEST(ProgramListTest, WritingChecksItsState)
{
    CTempFolder temp;
    CSoapCon connection;
    // Before CreateProgramList both WriteProgramList and AddProgram fail, with a text naming
    // Progs.
    CQlbResult result = connection.WriteProgramList();
    EXPECT_FALSE(result.m_bOk);
    EXPECT_NE(std::wstring::npos, result.GetText().find(L"Progs"));
    result = connection.AddProgram(CExportData());
    EXPECT_FALSE(result.m_bOk);
    EXPECT_NE(std::wstring::npos, result.GetText().find(L"Progs"));

    // An empty path is accepted when the list is created and refused only at the write, with code
    // 87.
    ASSERT_TRUE(connection.CreateProgramList(L"", L"t").m_bOk);
    result = connection.WriteProgramList();
    EXPECT_FALSE(result.m_bOk);
    EXPECT_EQ(87, result.m_nCode);
    EXPECT_NE(std::wstring::npos, result.GetText().find(L"File"));
    connection.FreeProgramList();

    // A folder that does not exist: the C runtime's error number.
    ASSERT_TRUE(connection.CreateProgramList(temp.File(L"no\\such\\folder.qpl"), L"t").m_bOk);
    result = connection.WriteProgramList();
    EXPECT_FALSE(result.m_bOk);
    EXPECT_EQ(2, result.m_nCode); // ENOENT
}

TEST(ProgramListTest, AFailedWriteKeepsTheOldFile)
{
    CTempFolder temp;
    std::wstring path = temp.File(L"old.qpl");
    const std::string old = "the old list, which must survive";
    ASSERT_TRUE(temp.WriteFile(L"old.qpl", old));
    // Another program holds the old file open for reading and writing and has
    // locked its bytes: the new list cannot be written over it.
    CScopedFile holder(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.IsValid());
    // Locks the first 1 << 20 bytes exclusively, far more than the old file holds, and fails at
    // once instead of waiting if the lock cannot be had.
    OVERLAPPED range = {};
    ASSERT_TRUE(LockFileEx(holder.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1 << 20, 0, &range));

    CQlbResult result;
    WriteList(path, L"new", { Program(L"A", L"", L"", L"", 0) }, result);
    EXPECT_FALSE(result.m_bOk);
    EXPECT_NE(0, result.m_nCode);

    // Lock and handle are released before reading, so the check sees the file as it stands on
    // disk.
    UnlockFileEx(holder.Get(), 0, 1 << 20, 0, &range);
    holder.Reset();
    EXPECT_EQ(old, ReadBytes(path));
    EXPECT_EQ(1, CountFiles(temp.Path())); // the temporary file is gone
}

namespace {

// The steps of the list's file as the writer took them, and the bytes of the
// target and of the new file when the new file was about to take its place.
std::vector<CReplacingFile::EStep> g_steps;
// Shared with WatchStep, which the writer calls at each step.
std::string g_targetAtReplace;
std::string g_newAtReplace;
// -1 matches no step, so the writer is let through everywhere.
int g_failAt = -1;

// Records each step and, at kReplacing, snapshots both files before the swap; returning false
// makes the writer treat that step as failed.
bool WatchStep(CReplacingFile::EStep step, const std::wstring& tempPath, const std::wstring& targetPath)
{
    g_steps.push_back(step);
    if (step == CReplacingFile::kReplacing) {
        g_targetAtReplace = ReadBytes(targetPath);
        g_newAtReplace = ReadBytes(tempPath);
    }
    return static_cast<int>(step) != g_failAt;
}

} // namespace

// The new list is flushed to disk and closed before it replaces the old one;
// a failure at any step keeps the old file.
TEST(ProgramListTest, TheNewListIsOnDiskBeforeItReplacesTheOldOne)
{
    CTempFolder temp;
    std::wstring path = temp.File(L"old.qpl");
    const std::string old = "the old list";
    ASSERT_TRUE(temp.WriteFile(L"old.qpl", old));
    CReplacingFile::SetStepHookForTests(WatchStep);
    g_steps.clear();
    g_failAt = -1;
    CQlbResult result;
    WriteList(path, L"new", { Program(L"A", L"", L"", L"", 0) }, result);
    EXPECT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
    // The temporary file is created, flushed, closed and only then put in place, each step once.
    EXPECT_EQ((std::vector<CReplacingFile::EStep> { CReplacingFile::kCreated, CReplacingFile::kFlushed,
                  CReplacingFile::kClosed, CReplacingFile::kReplacing }),
        g_steps);
    EXPECT_EQ(old, g_targetAtReplace);
    EXPECT_NE(std::string::npos, g_newAtReplace.find("</programs>"));
    // What the temporary file held just before the swap is what the target holds afterwards.
    EXPECT_EQ(g_newAtReplace, ReadBytes(path));

    // Fails each step from kFlushed to kReplacing in turn; the old file is written again first so
    // every pass starts from it.
    for (int step = CReplacingFile::kFlushed; step <= CReplacingFile::kReplacing; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(temp.WriteFile(L"old.qpl", old));
        g_failAt = step;
        WriteList(path, L"new", { Program(L"A", L"", L"", L"", 0) }, result);
        EXPECT_FALSE(result.m_bOk);
        EXPECT_EQ(old, ReadBytes(path));
        EXPECT_EQ(1, CountFiles(temp.Path()));
    }
    // The hook stays set for the whole process until it is cleared here.
    CReplacingFile::SetStepHookForTests(nullptr);
}
