/*
 * Tests the logger end to end by configuring it from a scratch registry key, writing messages and
 * then reading the file back. Text files are split into CRLF lines. Binary files are decoded
 * record by record with DecodeRecord, which also unscrambles each text field. Each test builds its
 * own key and temporary folder, so no state is shared between tests, and the logger is destroyed
 * or flushed before its file is inspected. The tests cover level filtering, line and record
 * layout, truncation of long or multibyte text, path placeholders and thread safety.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Log.h"
#include "foundation/LogFormat.h"
#include "foundation/StrFormat.h"
#include "TestFixtures.h"

namespace {

// A logger configuration key of its own below HKCU, removed afterwards.
class CConfigKey {
public:
    // The key path comes from UniqueScratchKeyPath so parallel or repeated runs do not share
    // values; a creation failure is not checked and leaves m_key null.
    CConfigKey()
        : m_path(UniqueScratchKeyPath(L"log"))
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    }
    // The handle is closed before the tree is deleted so that no open handle of this object
    // remains on the key being removed.
    ~CConfigKey()
    {
        RegCloseKey(m_key);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, m_path.c_str());
    }
    // The value is stored as four raw bytes in host order, which is the layout REG_DWORD expects.
    void SetDword(const wchar_t* name, DWORD value)
    {
        RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    }
    // The byte count includes the terminating NUL: for example, "a.log" is written as 6 wide
    // characters, or 12 bytes.
    void SetString(const wchar_t* name, const std::wstring& value)
    {
        RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
    HKEY m_key = nullptr;
};

// The file's bytes, empty when it is missing.
std::string ReadBytes(const std::wstring& path)
{
    // A missing or unreadable file leaves bytes empty, and callers treat that as no output.
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

// Any attribute result other than INVALID_FILE_ATTRIBUTES counts as present, so a folder of that
// name would also count.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Only text terminated by CRLF becomes a line, and text after the last CRLF is dropped; tests that
// need every line check the trailing CRLF separately.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The search resumes two bytes past each CRLF, so an empty line between two CRLFs yields an
    // empty string.
    for (size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2)
        lines.push_back(text.substr(start, pos - start));
    return lines;
}

bool AnyLineContains(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// Assembles a little-endian DWORD from byte 3 down to byte 0; for example, the bytes 00 00 01 00
// give 0x00010000. The caller must ensure that four bytes exist at offset.
DWORD ReadDword(const std::string& bytes, size_t offset)
{
    DWORD value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Holds one decoded binary record. format, length and level are copied from the header, time is a
// FILETIME value, and the three strings are the unscrambled payload fields.
struct SRecord {
    DWORD format = 0;
    DWORD length = 0;
    DWORD level = 0;
    ULONGLONG time = 0;
    std::string component; // unscrambled, with its NUL
    std::string message;
    std::string third;
};

// Decodes the record at offset and moves offset past it; false when malformed.
bool DecodeRecord(const std::string& bytes, size_t& offset, unsigned char count, SRecord& record)
{
    // The header is 32 bytes and the first field's length prefix needs 4 more, so a record shorter
    // than 36 bytes cannot be decoded.
    if (bytes.size() < offset + 36)
        return false;
    record.format = ReadDword(bytes, offset);
    record.length = ReadDword(bytes, offset + 8);
    // The DWORDs at +12 and +20 must hold the sizes 4 and 8, which match the level and time fields
    // that follow them. Any other value rejects the record. The DWORD at +4 is not checked here.
    if (ReadDword(bytes, offset + 12) != 4 || ReadDword(bytes, offset + 20) != 8)
        return false;
    record.level = ReadDword(bytes, offset + 16);
    // The 64-bit time is stored as a low DWORD at +24 followed by a high DWORD at +28.
    record.time = (static_cast<ULONGLONG>(ReadDword(bytes, offset + 28)) << 32) | ReadDword(bytes, offset + 24);
    size_t pos = offset + 32;
    std::string* fields[] = { &record.component, &record.message, &record.third };
    // Each field has a 4-byte length prefix followed by that many scrambled bytes. The bounds are
    // checked before substr, so a length that runs past the buffer fails instead of being clipped.
    for (std::string* field : fields) {
        if (bytes.size() < pos + 4)
            return false;
        DWORD length = ReadDword(bytes, pos);
        if (bytes.size() < pos + 4 + length)
            return false;
        *field = bytes.substr(pos + 4, length);
        UnscrambleLogBytes(*field, count);
        pos += 4 + length;
    }
    // The length in the header covers the whole record. For example, a record whose fields are 9,
    // 5 and 1 bytes long needs a length of 32 + 3*4 + 15 = 59.
    if (pos - offset != record.length)
        return false;
    // offset moves only on success, so a failed decode leaves it at the record start.
    offset = pos;
    return true;
}

// Builds the thread tag the logger puts before each message: the literal "[08", the current thread
// id in lowercase hex, and then "] ", converted to UTF-8.
std::string ThreadPrefix() { return ToUtf8(FormatW(L"[08%x] ", GetCurrentThreadId())); }

} // namespace

TEST(LogTest, ConfigurationTable)
{
    // Each row configures only the values that are nonzero or non-null. It then writes messages at
    // five levels and checks which of them reach the file.
    enum EFile { kNoFile, kText, kBinary };
    struct SRow {
        const char* name;
        DWORD level; // 0: value absent
        bool toFile;
        const wchar_t* file; // nullptr: value absent
        DWORD noEncrypt; // 0: value absent
        DWORD console; // 0: value absent
        DWORD noFlush;
        int expectLevel;
        EFile expectFile;
    };
    // These rows show the following. A file path is used only together with LogToFile and only
    // when it is not empty. A level of -3 is stored as 0. The switch value kLogTextSwitch selects
    // text, and any other value or no value selects binary. Console and no-flush values of 2
    // change nothing visible here.
    const SRow rows[] = {
        { "no values", 0, false, nullptr, 0, 0, 0, 0, kNoFile },
        { "file without LogToFile", 5, false, L"a.log", kLogTextSwitch, 0, 0, 5, kNoFile },
        { "LogToFile without a path", 5, true, L"", kLogTextSwitch, 0, 0, 5, kNoFile },
        { "level 4 text", 4, true, L"a.log", kLogTextSwitch, 0, 0, 4, kText },
        { "level -3 stores 0", static_cast<DWORD>(-3), true, L"a.log", kLogTextSwitch, 0, 0, 0, kText },
        { "level 30", 30, true, L"a.log", kLogTextSwitch, 0, 0, 30, kText },
        { "other switch value gives binary", 5, true, L"a.log", 7345, 0, 0, 5, kBinary },
        { "absent switch gives binary", 5, true, L"a.log", 0, 0, 0, 5, kBinary },
        { "console 2 and no-flush 2 act as absent", 5, true, L"a.log", kLogTextSwitch, 2, 2, 5, kText },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        CConfigKey key;
        if (row.level != 0)
            key.SetDword(LOG_VAL_LEVEL, row.level);
        if (row.toFile)
            key.SetDword(LOG_VAL_TO_FILE, 1);
        std::wstring path;
        if (row.file != nullptr) {
            // An empty path string is still written, so the row has a file value that is present
            // but empty, which differs from a row with no file value.
            path = *row.file ? folder.File(row.file) : L"";
            key.SetString(LOG_VAL_FILE, path);
        }
        if (row.noEncrypt != 0)
            key.SetDword(LOG_VAL_NO_ENCRYPT, row.noEncrypt);
        if (row.console != 0)
            key.SetDword(LOG_VAL_CONSOLE, row.console);
        if (row.noFlush != 0)
            key.SetDword(LOG_VAL_NO_FLUSH, row.noFlush);
        {
            // The logger lives in its own block so that it is destroyed, and its file released,
            // before the bytes are read back.
            CLog log;
            ASSERT_EQ(S_OK, log.Configure(nullptr, HKEY_CURRENT_USER, key.Path().c_str(), 0));
            EXPECT_EQ(row.expectLevel, log.GetLevel());
            EXPECT_FALSE(log.HasConsole());
            log.Write(LOG_ERR, L"Test", L"error line");
            log.Write(LOG_INF, L"Test", L"info line");
            log.Write(LOG_AUD, L"Test", L"audit line");
            log.Write(30, L"Test", L"level thirty");
            log.Write(LOG_ALW, L"Test", L"always line");
        }
        if (row.expectFile == kNoFile) {
            // With no file expected, either no path was configured or nothing was created at the
            // configured path.
            EXPECT_TRUE(path.empty() || !FileExists(path));
            continue;
        }
        std::string bytes = ReadBytes(path);
        ASSERT_FALSE(bytes.empty());
        std::vector<std::string> lines;
        if (row.expectFile == kText) {
            lines = SplitLines(bytes);
            // A text file must end with CRLF, otherwise SplitLines would silently drop the last
            // line.
            EXPECT_EQ("\r\n", bytes.substr(bytes.size() - 2));
        } else {
            size_t offset = 0;
            // Records are decoded back to back until the end. A single malformed record fails the
            // assertion and ends the row.
            while (offset < bytes.size()) {
                SRecord record;
                ASSERT_TRUE(DecodeRecord(bytes, offset, kLogDefaultScrambleCount, record));
                EXPECT_EQ(0x00010000u, record.format);
                // The component keeps its NUL, so the joined line contains an embedded NUL.
                // AnyLineContains still finds substrings across it.
                lines.push_back(record.component + " " + record.message);
            }
        }
        // A message is expected exactly when the configured level reaches its level. LOG_ALW is
        // expected at every level, including 0.
        int level = row.expectLevel;
        EXPECT_EQ(level >= LOG_ERR, AnyLineContains(lines, "error line"));
        EXPECT_EQ(level >= LOG_INF, AnyLineContains(lines, "info line"));
        EXPECT_EQ(level >= LOG_AUD, AnyLineContains(lines, "audit line"));
        EXPECT_EQ(level >= 30, AnyLineContains(lines, "level thirty"));
        EXPECT_TRUE(AnyLineContains(lines, "always line"));
        // The diagnostic block is written at LOG_AUD.
        EXPECT_EQ(level >= LOG_AUD, AnyLineContains(lines, "-> (diag_level=0x1, log_level=0x5"));
        // Each listed fragment belongs to the diagnostic block, so each must appear exactly when
        // the level reaches LOG_AUD.
        for (const char* part : { "module_path_exe='", "fver=", "OS: (OSVI) pid=", "computername='",
                 "#tasks=", "TIME: SYSTEM LOCAL: ", "LOGD" }) {
            EXPECT_EQ(level >= LOG_AUD, AnyLineContains(lines, part)) << part;
        }
        // In text mode at level 30 or higher, the output must also contain a line with the " TRM:
        // Test:" fragment.
        if (row.expectFile == kText && level >= 30) {
            EXPECT_TRUE(AnyLineContains(lines, " TRM: Test:"));
        }
    }
}

// Configure rejects a null root key, a null path and an empty path with E_INVALIDARG.
TEST(LogTest, ConfigureRejectsMissingKey)
{
    CLog log;
    EXPECT_EQ(E_INVALIDARG, log.Configure(nullptr, nullptr, L"SOFTWARE\\Quellbrook\\1.0", 0));
    EXPECT_EQ(E_INVALIDARG, log.Configure(nullptr, HKEY_CURRENT_USER, nullptr, 0));
    EXPECT_EQ(E_INVALIDARG, log.Configure(nullptr, HKEY_CURRENT_USER, L"", 0));
}

// Configures a text or binary logger on a fresh file at the given level.
class CLogFile {
public:
    // Members are built in declaration order, so the folder and key already exist when this body
    // runs. On destruction m_log goes first and closes the file before the key and folder are
    // removed. A count of 0 makes the logger use kLogDefaultScrambleCount, and the result of
    // Configure is not checked.
    CLogFile(bool text, DWORD level, unsigned char count = 0)
    {
        m_path = m_folder.File(L"q.log");
        m_key.SetDword(LOG_VAL_LEVEL, level);
        m_key.SetDword(LOG_VAL_TO_FILE, 1);
        m_key.SetString(LOG_VAL_FILE, m_path);
        if (text)
            m_key.SetDword(LOG_VAL_NO_ENCRYPT, kLogTextSwitch);
        m_log.Configure(nullptr, HKEY_CURRENT_USER, m_key.Path().c_str(), count);
    }
    CLog& Log() { return m_log; }
    // Reads the file while the logger is still open, so the tests rely on each Write reaching the
    // file before it returns.
    std::string Bytes() { return ReadBytes(m_path); }

private:
    CTempFolder m_folder;
    CConfigKey m_key;
    std::wstring m_path;
    CLog m_log;
};

// The timestamp "dd.dd.dddd hh:mm:ss:mmm" takes 23 characters. With a space and "ERR: " after it,
// the component starts at column 29, and "Registry:" ends at column 37, so the message starts at
// column 38.
TEST(LogTest, TextLineFormat)
{
    CLogFile file(true, LOG_ERR);
    ASSERT_EQ(LOG_ERR, file.Log().GetLevel());
    file.Log().Write(LOG_ERR, L"Registry", L"%s, Code: %i", L"SSL", 2);
    file.Log().Write(LOG_ERR, L"Registry", L"one lf\n");
    file.Log().Write(LOG_ERR, L"Registry", L"two lf\n\n");
    file.Log().Write(LOG_ERR, L"", L"no component");
    file.Log().Write(LOG_ERR, L"AComponentLongerThanNineteen", L"cut");

    std::string bytes = file.Bytes();
    std::vector<std::string> lines = SplitLines(bytes);
    ASSERT_EQ(5u, lines.size()) << bytes;
    std::regex exact(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d:\d{3} ERR: Registry:\[08[0-9a-f]+\] SSL, Code: 2$)");
    EXPECT_TRUE(std::regex_match(lines[0], exact)) << lines[0];
    std::string prefix = ThreadPrefix();
    // The printf-style arguments are formatted before the thread tag is prepended.
    EXPECT_EQ(lines[0].substr(38), prefix + "SSL, Code: 2");
    // One trailing LF is removed, so "one lf\n" becomes "one lf" and "two lf\n\n" keeps a single
    // LF.
    EXPECT_EQ(lines[1].substr(38), prefix + "one lf");
    EXPECT_EQ(lines[2].substr(38), prefix + "two lf\n");
    // With an empty component, the line has neither the name nor its colon, and the thread tag
    // follows "ERR: " directly.
    EXPECT_EQ(lines[3].substr(24), "ERR: " + prefix + "no component");
    // Components are cut to 19 characters: "AComponentLongerThanNineteen" becomes
    // "AComponentLongerTha".
    EXPECT_EQ(lines[4].substr(24), "ERR: AComponentLongerTha:" + prefix + "cut");
}

TEST(LogTest, BinaryRecordLayout)
{
    struct SRow {
        const char* name;
        unsigned char configured;
        unsigned char used;
    };
    // A configured count of 0 makes the logger use kLogDefaultScrambleCount, while a nonzero count
    // is used as given.
    const SRow rows[] = { { "default count", 0, kLogDefaultScrambleCount }, { "given count", 5, 5 } };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        CLogFile file(false, LOG_ERR, row.configured);
        FILETIME before;
        GetSystemTimeAsFileTime(&before);
        file.Log().Write(LOG_ERR, L"Registry", L"x");
        std::string bytes = file.Bytes();

        size_t offset = 0;
        SRecord record;
        ASSERT_TRUE(DecodeRecord(bytes, offset, row.used, record));
        // The single Write must produce exactly one record that fills the file.
        EXPECT_EQ(bytes.size(), offset);
        EXPECT_EQ(0x00010000u, record.format);
        EXPECT_EQ(0u, ReadDword(bytes, 4));
        EXPECT_EQ(static_cast<DWORD>(LOG_ERR), record.level);
        std::string message = ThreadPrefix() + "x";
        // The component is stored with its NUL: eight letters plus the terminator make 9 bytes.
        EXPECT_EQ(std::string("Registry", 9), record.component);
        EXPECT_EQ(message + '\0', record.message);
        EXPECT_EQ(std::string(1, '\0'), record.third);
        // The length is 44 bytes of header and length prefixes, plus 9 for the component, plus the
        // message and its NUL, plus a third field of one NUL byte.
        EXPECT_EQ(44 + 9 + message.size() + 1 + 1, record.length);
        ULONGLONG start = (static_cast<ULONGLONG>(before.dwHighDateTime) << 32) | before.dwLowDateTime;
        // FILETIME counts 100 ns units, so 20000000 units is the 2 s window on either side of the
        // call.
        EXPECT_GE(record.time + 20000000, start); // within 2 s of the call
        EXPECT_LE(record.time, start + 20000000);
        // The texts are not stored in the clear.
        EXPECT_EQ(std::string::npos, bytes.find("Registry"));
    }
}

TEST(LogTest, LongAndUnmappableTextsAreKept)
{
    // A message of 20000 characters is far above the line and record limits, so it must be cut
    // rather than dropped.
    std::wstring longText(20000, L'a');
    // Cyrillic and CJK do not fit a Western code page; the record must stay.
    std::wstring wide = L"start \x041F\x0440\x043E\x0433 \x4E2D\x6587 end";
    {
        CLogFile text(true, LOG_ERR);
        text.Log().Write(LOG_ERR, L"Test", L"%s", longText.c_str());
        text.Log().Write(LOG_ERR, L"Test", L"%s", wide.c_str());
        std::vector<std::string> lines = SplitLines(text.Bytes());
        ASSERT_EQ(2u, lines.size());
        // The text line is cut to at most kLogLineBytes, which must be more than 4000 bytes.
        EXPECT_LE(lines[0].size(), kLogLineBytes);
        EXPECT_GT(lines[0].size(), 4000u);
        EXPECT_NE(std::string::npos, lines[1].find("start "));
        EXPECT_NE(std::string::npos, lines[1].find(" end"));
    }
    {
        CLogFile binary(false, LOG_ERR);
        binary.Log().Write(LOG_ERR, L"Test", L"%s", longText.c_str());
        binary.Log().Write(LOG_ERR, L"Test", L"%s", wide.c_str());
        std::string bytes = binary.Bytes();
        size_t offset = 0;
        SRecord first, second;
        ASSERT_TRUE(DecodeRecord(bytes, offset, kLogDefaultScrambleCount, first));
        ASSERT_TRUE(DecodeRecord(bytes, offset, kLogDefaultScrambleCount, second));
        // The binary message is cut to kLogMessageBytes and then NUL-terminated.
        EXPECT_EQ(kLogMessageBytes + 1, first.message.size());
        EXPECT_EQ('\0', first.message.back());
        EXPECT_NE(std::string::npos, second.message.find("start "));
        EXPECT_NE(std::string::npos, second.message.find(" end"));
    }
}

TEST(LogTest, MultibyteCutKeepsWholeCharacters)
{
    // "\x00E9" takes one byte in a Western code page, two in UTF-8: either
    // way a cut never leaves half a character or more than the limit.
    std::wstring text(100, L'\x00E9');
    // For each limit, the cut must be a prefix of the uncut conversion, fit within the limit, hold
    // whole characters only, and be as long as possible. For example, with 2 bytes per character a
    // limit of 7 gives 6 bytes, and with 1 byte it gives 7.
    for (size_t limit : { 0u, 1u, 7u, 50u, 99u }) {
        SCOPED_TRACE(limit);
        std::string cut = ToLogMultibyte(text, limit);
        EXPECT_LE(cut.size(), limit);
        std::string whole = ToLogMultibyte(std::wstring(text.size(), L'\x00E9'), 1000);
        EXPECT_EQ(whole.substr(0, cut.size()), cut);
        // Every character in the text is the same, so the bytes per character follow from the size
        // of the whole conversion divided by the character count.
        size_t perChar = whole.size() / text.size();
        EXPECT_EQ(0u, cut.size() % perChar);
        // The next whole character would have passed the limit, which shows the cut is as long as
        // it can be.
        EXPECT_GT(cut.size() + perChar, limit);
    }
}

TEST(LogTest, FilePathExpansion)
{
    struct SRow {
        std::wstring path;
        bool ok;
        std::wstring expected;
    };
    // A fixed 14-digit timestamp and process id 4242 are passed in, so the expected paths are
    // exact.
    const std::wstring ts = L"20160307140509";
    // Expands to exactly MAX_PATH - 1 characters, the longest that fits.
    const std::wstring longest = L"C:\\" + std::wstring(MAX_PATH - 1 - 3 - 14, L'y') + L"%D";
    // The rows show that %D and %P expand every time they occur, while lowercase %d and %p stay as
    // written. A path that expands past MAX_PATH - 1 characters returns false and leaves out
    // unchanged.
    const SRow rows[] = {
        { L"C:\\logs\\app_%D_%P.log", true, L"C:\\logs\\app_20160307140509_4242.log" },
        { L"C:\\logs\\app_%d_%p.log", true, L"C:\\logs\\app_%d_%p.log" },
        { L"%D%D-%P%P", true, L"2016030714050920160307140509-42424242" },
        { L"C:\\plain.log", true, L"C:\\plain.log" },
        { longest, true, L"C:\\" + std::wstring(MAX_PATH - 1 - 3 - 14, L'y') + ts },
        { longest + L"%P", false, L"untouched" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(ToUtf8(row.path));
        // The sentinel "untouched" shows whether a failing expansion wrote anything.
        std::wstring out = L"untouched";
        EXPECT_EQ(row.ok, ExpandLogFilePath(row.path, ts, 4242, out));
        EXPECT_EQ(row.expected, out);
    }
}

TEST(LogTest, OpenedFileNameCarriesTimestampAndProcessId)
{
    CTempFolder folder;
    CConfigKey key;
    key.SetDword(LOG_VAL_LEVEL, LOG_ERR);
    key.SetDword(LOG_VAL_TO_FILE, 1);
    key.SetString(LOG_VAL_FILE, folder.File(L"app_%D_%P.log"));
    CLog log;
    log.Configure(nullptr, HKEY_CURRENT_USER, key.Path().c_str(), 0);
    // The folder path and one separator are skipped, leaving only the file name that the logger
    // produced from the pattern.
    std::wstring name = log.GetFilePath().substr(folder.Path().size() + 1);
    // Expects 14 digits for %D and the decimal current process id for %P.
    std::wregex expected(FormatW(L"app_\\d{14}_%lu\\.log", GetCurrentProcessId()));
    EXPECT_TRUE(std::regex_match(name, expected)) << ToUtf8(name);
    EXPECT_TRUE(FileExists(log.GetFilePath()));
}

TEST(LogTest, ThreadsNeverInterleaveLines)
{
    // Six threads each write 150 lines to one text logger. Thread t uses a payload of 200 + 10*t
    // copies of a letter, from 'a' to 'f', so a mixed or torn line would break the regex or the
    // payload check.
    CLogFile file(true, LOG_ERR);
    const int kThreads = 6;
    const int kLines = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&file, t] {
            std::wstring payload(200 + t * 10, static_cast<wchar_t>(L'a' + t));
            for (int i = 0; i < kLines; ++i)
                file.Log().Write(LOG_ERR, L"Thread", L"t%d n%d %s", t, i, payload.c_str());
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::vector<std::string> lines = SplitLines(file.Bytes());
    // Exactly 900 whole lines show that no write was lost and none was split across lines.
    ASSERT_EQ(static_cast<size_t>(kThreads * kLines), lines.size());
    std::vector<int> next(kThreads, 0);
    std::regex shape(R"(^\S+ \S+ ERR: Thread:\[08[0-9a-f]+\] t(\d) n(\d+) ([a-z]+)$)");
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
        int t = std::stoi(match[1]);
        // next[t] holds the line number expected next from thread t, so each thread's lines must
        // appear in the order they were written.
        EXPECT_EQ(next[t]++, std::stoi(match[2]));
        EXPECT_EQ(std::string(200 + t * 10, static_cast<char>('a' + t)), match[3].str());
    }
}
