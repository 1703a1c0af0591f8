/*
 * Tests the registry-backed settings store against an HKCU that a fixture redirects to a scratch
 * key, while its log output is captured. The cases are: plain DWORD, string and binary values
 * round-tripping; values refused unless their registry type and size match; missing values keeping
 * the caller's defaults and logging by name; fixed-size records checked against bounds; encrypted
 * secret values; and the autostart entry. Most tests first read pending log lines to discard them,
 * then compare only the lines that the calls under test produced. RawValue and SetRaw bypass the
 * store to inspect or plant the exact stored bytes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "LogCapture.h"
#include "foundation/SettingsStore.h"
#include "foundation/StrFormat.h"
#include "TestFixtures.h"

namespace {

// Redirects HKCU to a scratch key and captures the application log (text
// lines, level LOG_INF) in a temporary file.
class SettingsTest : public testing::Test {
protected:
    // Every test fails early if the log capture could not be configured, since many checks depend
    // on the log lines.
    void SetUp() override { ASSERT_EQ(S_OK, m_log.ConfigureResult()); }

    // The log lines written since the last call.
    std::vector<std::string> NewLogLines() { return m_log.NewLines(); }

    // The message of each new line (after the level, component and thread prefix).
    std::vector<std::string> NewLogMessages()
    {
        std::vector<std::string> messages;
        for (const std::string& line : NewLogLines()) {
            size_t prefix = line.find("] ");
            // Skips the 23-character timestamp and the following space, then keeps the text up to
            // and including the colon before the thread tag, then the message after "] ". For
            // example, "...:mmm ERR: Registry:[08a4] SSL, Code: 2" gives "ERR: Registry: SSL,
            // Code: 2".
            messages.push_back(line.substr(24, line.find(":[08") - 24 + 1) + " "
                + (prefix == std::string::npos ? line : line.substr(prefix + 2)));
        }
        return messages;
    }

    // Reads a value in two calls: the first gets its size and the second fills a buffer of that
    // size. It returns the registry result, and type and data are meaningful only when that result
    // is ERROR_SUCCESS.
    static LONG RawValue(const wchar_t* path, const wchar_t* name, DWORD& type, std::vector<BYTE>& data)
    {
        HKEY key = nullptr;
        LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key);
        if (rc != ERROR_SUCCESS)
            return rc;
        DWORD size = 0;
        rc = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
        if (rc == ERROR_SUCCESS) {
            data.resize(size);
            rc = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
        }
        RegCloseKey(key);
        return rc;
    }

    // Creates the key when it is missing and writes the bytes exactly as given, with no terminator
    // added. A failed create ends the helper through ASSERT_EQ.
    static void SetRaw(const wchar_t* path, const wchar_t* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size));
        RegCloseKey(key);
    }

    // Members are built in declaration order, so the registry override is in place before the log
    // capture and the store are constructed, and it is removed after both.
    CScopedRegistryOverride m_override;
    CLogCapture m_log { LOG_INF };
    CQlbSettingsStore m_store;
};

} // namespace

TEST_F(SettingsTest, TypedValuesRoundTrip)
{
    EXPECT_TRUE(m_store.WriteDword(SET_SPLASH, 0));
    DWORD value = 77;
    EXPECT_TRUE(m_store.ReadDword(SET_SPLASH, value));
    EXPECT_EQ(0u, value);

    struct SRow {
        const wchar_t* name;
        std::wstring text;
        bool withNul;
    };
    const SRow rows[] = {
        { SET_HOST, L"proxy.example", true },
        { SET_IMPORT, L"C:\\lists\\mine.qpl", false },
        { SET_LANGUAGEDLL, L"de-at", false },
        { SET_TIME, L"", true },
        // Longer than any fixed read buffer, up to the bound the store reads back.
        { SET_USER, std::wstring(CQlbSettingsStore::kMaxTextBytes / 2 - 1, L'u'), true },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(ToUtf8(row.name));
        // With withNul the byte count includes the terminator. The longest row therefore uses
        // exactly kMaxTextBytes, the most a read accepts.
        DWORD bytes = static_cast<DWORD>((row.text.size() + (row.withNul ? 1 : 0)) * sizeof(wchar_t));
        ASSERT_TRUE(m_store.WriteString(row.name, row.text, bytes));
        DWORD type = 0;
        std::vector<BYTE> raw;
        ASSERT_EQ(ERROR_SUCCESS, RawValue(REG_KEY_SETTINGS, row.name, type, raw));
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        if (row.withNul) {
            // Only a count that includes the NUL is compared with the stored size, because the
            // registry may add a terminator when the count leaves it out.
            EXPECT_EQ(bytes, raw.size());
        }
        std::wstring read = L"old";
        EXPECT_TRUE(m_store.ReadString(row.name, read));
        EXPECT_TRUE(row.text == read);
    }
    // The registry adds a NUL a writer left out when one follows in memory;
    // a text stored truly without one reads back all the same.
    const wchar_t noNul[] = L"de-atX";
    // Only 10 bytes are stored: "de-at" without the X and without a NUL.
    SetRaw(REG_KEY_SETTINGS, SET_LANGUAGEDLL, REG_SZ, noNul, 5 * sizeof(wchar_t));
    DWORD type = 0;
    std::vector<BYTE> raw;
    ASSERT_EQ(ERROR_SUCCESS, RawValue(REG_KEY_SETTINGS, SET_LANGUAGEDLL, type, raw));
    EXPECT_EQ(10u, raw.size());
    std::wstring read;
    EXPECT_TRUE(m_store.ReadString(SET_LANGUAGEDLL, read));
    EXPECT_EQ(L"de-at", read);
    // A stored text ends at its first NUL.
    const wchar_t embedded[] = L"first\0second";
    // sizeof covers both parts and the final NUL, so the stored bytes really contain an embedded
    // NUL.
    SetRaw(REG_KEY_SETTINGS, SET_HOST, REG_SZ, embedded, sizeof(embedded));
    EXPECT_TRUE(m_store.ReadString(SET_HOST, read));
    EXPECT_EQ(L"first", read);
    // What could not be read back is not written.
    EXPECT_FALSE(m_store.WriteString(
        SET_USER, std::wstring(CQlbSettingsStore::kMaxTextBytes / 2, L'u'), CQlbSettingsStore::kMaxTextBytes + 2));
    // A byte count past the text and its NUL is refused.
    EXPECT_FALSE(m_store.WriteString(SET_HOST, L"abc", 10));
    // "abc" with its NUL is 8 bytes. A count of 10 runs past the text and is refused, while 8 is
    // accepted.
    EXPECT_TRUE(m_store.WriteString(SET_HOST, L"abc", 8));

    __int64 time = 1457359509;
    EXPECT_TRUE(m_store.WriteBinary(SET_LASTSCAN, &time, sizeof(time)));
    __int64 readTime = 0;
    DWORD size = sizeof(readTime);
    EXPECT_TRUE(m_store.ReadBinary(SET_LASTSCAN, &readTime, size));
    EXPECT_EQ(time, readTime);

    // Deleting a value that is already gone reports failure.
    EXPECT_TRUE(m_store.DeleteValue(SET_LASTSCAN));
    EXPECT_FALSE(m_store.DeleteValue(SET_LASTSCAN));
}

// Registry data is input: a DWORD counts only as a REG_DWORD of 4 bytes and a
// text only as REG_SZ or REG_EXPAND_SZ within its bound; anything else leaves
// the caller's default.
TEST_F(SettingsTest, ValuesCountOnlyWithTheirTypeAndSize)
{
    const DWORD one = 1;
    const WORD shortOne = 1;
    const ULONGLONG wideOne = 1;
    const wchar_t textOne[] = L"1";
    struct SDwordRow {
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
        bool ok;
    };
    // Only a 4-byte REG_DWORD is accepted. A text, a binary of the right size, a short DWORD, a
    // QWORD and a big-endian DWORD are all refused, and each leaves the default of 7.
    const SDwordRow dwords[] = {
        { "REG_DWORD", REG_DWORD, &one, sizeof(one), true },
        { "the text \"1\"", REG_SZ, textOne, sizeof(textOne), false },
        { "a 2-byte binary", REG_BINARY, &shortOne, sizeof(shortOne), false },
        { "a 4-byte binary", REG_BINARY, &one, sizeof(one), false },
        { "a 2-byte REG_DWORD", REG_DWORD, &shortOne, sizeof(shortOne), false },
        { "REG_QWORD", REG_QWORD, &wideOne, sizeof(wideOne), false },
        { "big-endian", REG_DWORD_BIG_ENDIAN, &one, sizeof(one), false },
    };
    for (const SDwordRow& row : dwords) {
        SCOPED_TRACE(row.name);
        SetRaw(REG_KEY_SETTINGS, SET_SSL, row.type, row.data, row.size);
        DWORD value = 7;
        EXPECT_EQ(row.ok, m_store.ReadDword(SET_SSL, value) != FALSE);
        EXPECT_EQ(row.ok ? 1u : 7u, value);
    }

    const wchar_t text[] = L"proxy.example";
    // One character more than the read bound, stored without a NUL, which is exactly kMaxTextBytes
    // + 2 bytes.
    const std::wstring tooLong(CQlbSettingsStore::kMaxTextBytes / 2 + 1, L'x');
    struct STextRow {
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
        bool ok;
    };
    const STextRow texts[] = {
        { "REG_SZ", REG_SZ, text, sizeof(text), true },
        { "REG_EXPAND_SZ", REG_EXPAND_SZ, text, sizeof(text), true },
        { "the same bytes as REG_BINARY", REG_BINARY, text, sizeof(text), false },
        { "REG_MULTI_SZ", REG_MULTI_SZ, text, sizeof(text), false },
        { "a DWORD", REG_DWORD, &one, sizeof(one), false },
        { "beyond the bound", REG_SZ, tooLong.c_str(), static_cast<DWORD>(tooLong.size() * sizeof(wchar_t)), false },
    };
    for (const STextRow& row : texts) {
        SCOPED_TRACE(row.name);
        SetRaw(REG_KEY_SETTINGS, SET_HOST, row.type, row.data, row.size);
        std::wstring value = L"default";
        EXPECT_EQ(row.ok, m_store.ReadString(SET_HOST, value) != FALSE);
        EXPECT_EQ(row.ok ? std::wstring(text) : std::wstring(L"default"), value);
    }
}

TEST_F(SettingsTest, MissingValuesKeepDefaultsAndLogByName)
{
    // Discards the lines logged so far, so the count below covers only this read.
    NewLogLines();
    DWORD value = 7;
    EXPECT_FALSE(m_store.ReadDword(SET_SSL, value)); // the settings key does not exist yet
    EXPECT_EQ(7u, value);
    std::vector<std::string> lines = NewLogLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(" ERR: Registry:[08")) << lines[0];
    // The log line names the value and carries registry code 2; everything from the thread tag's
    // closing bracket onward is compared.
    EXPECT_EQ("] SSL, Code: 2", lines[0].substr(lines[0].find(']')));

    // Writing one value creates the settings key, so the reads below miss only their own values.
    m_store.WriteDword(SET_SPLASH, 1);
    NewLogLines();
    std::wstring text = L"default";
    EXPECT_FALSE(m_store.ReadString(SET_HOST, text));
    EXPECT_EQ(L"default", text);
    BYTE buffer[8] = {};
    DWORD size = sizeof(buffer);
    EXPECT_FALSE(m_store.ReadBinary(SET_LASTSCAN, buffer, size));
    // A missing binary value sets the size to 0.
    EXPECT_EQ(0u, size);
    lines = NewLogLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("] Host, Code: 2", lines[0].substr(lines[0].find(']')));
    EXPECT_EQ("] LastScan, Code: 2", lines[1].substr(lines[1].find(']')));

    // A binary value of another size is not read, reports its size and logs nothing.
    DWORD old[2] = { 5, 1 };
    // An 8-byte value is planted where a read of the full SFilterSettings is attempted.
    m_store.WriteBinary(SET_FILTER, old, sizeof(old));
    NewLogLines();
    SFilterSettings filter;
    filter.m_mask = 99;
    size = sizeof(filter);
    EXPECT_FALSE(m_store.ReadBinary(SET_FILTER, &filter, size));
    // The refused read reports the stored size of 8 and leaves the caller's struct untouched.
    EXPECT_EQ(8u, size);
    EXPECT_EQ(99u, filter.m_mask);
    // A missing autostart entry (a key given by its path) logs nothing either.
    BOOL matches = 5;
    EXPECT_FALSE(m_store.ReadAutoStart(L"C:\\q.exe", matches));
    EXPECT_EQ(5, matches);
    EXPECT_TRUE(NewLogLines().empty());
}

TEST_F(SettingsTest, RecordsWithinBounds)
{
    struct SRow {
        const char* name;
        const wchar_t* value;
        std::vector<LONG> fields; // stored as 32-bit little-endian words
        bool ok;
    };
    // Builds a 64-byte main-frame record as 16 words. The first 11 words are a 44-byte
    // WINDOWPLACEMENT whose length field is set and whose other fields are zero. The last five
    // words are left, top, width, height and splitter.
    auto mainFrame = [](LONG left, LONG top, LONG width, LONG height, LONG splitter) {
        std::vector<LONG> fields(11, 0); // the 44-byte window placement
        fields[0] = sizeof(WINDOWPLACEMENT);
        fields.insert(fields.end(), { left, top, width, height, splitter });
        return fields;
    };
    // The accepted rows show these bounds: a filter mask up to 63 with flag fields of 0 or 1, as 8
    // or 12 bytes; a sort key up to 17 with a direction of 0 or 1, as exactly 8 bytes; and a frame
    // of exactly 64 bytes with left from -32 to 8192, top from -32 to 6144, width from 0 to 8192,
    // height up to 6144 and splitter up to 3072.
    const SRow rows[] = {
        { "filter old form", SET_FILTER, { 5, 1 }, true },
        { "filter", SET_FILTER, { 63, 0, 1 }, true },
        { "filter mask 64", SET_FILTER, { 64, 1, 0 }, false },
        { "filter flag 2", SET_FILTER, { 7, 2, 0 }, false },
        { "filter system flag 2", SET_FILTER, { 7, 1, 2 }, false },
        { "filter old form flag 2", SET_FILTER, { 7, 2 }, false },
        { "filter 4 bytes", SET_FILTER, { 7 }, false },
        { "filter 100 bytes", SET_FILTER, std::vector<LONG>(25, 1), false },
        { "sort 17", SET_SORT, { 17, 0 }, true },
        { "sort 18", SET_SORT, { 18, 1 }, false },
        { "sort ascending 2", SET_SORT, { 1, 2 }, false },
        { "sort 12 bytes", SET_SORT, { 1, 1, 1 }, false },
        { "frame at its bounds", SET_MAINFRAME, mainFrame(-32, 6144, 8192, 6144, 3072), true },
        { "frame other bounds", SET_MAINFRAME, mainFrame(8192, -32, 0, 0, 0), true },
        { "frame left -33", SET_MAINFRAME, mainFrame(-33, 0, 100, 100, 0), false },
        { "frame left 8193", SET_MAINFRAME, mainFrame(8193, 0, 100, 100, 0), false },
        { "frame top -33", SET_MAINFRAME, mainFrame(0, -33, 100, 100, 0), false },
        { "frame top 6145", SET_MAINFRAME, mainFrame(0, 6145, 100, 100, 0), false },
        { "frame width -1", SET_MAINFRAME, mainFrame(0, 0, -1, 100, 0), false },
        { "frame width 8193", SET_MAINFRAME, mainFrame(0, 0, 8193, 100, 0), false },
        { "frame height 6145", SET_MAINFRAME, mainFrame(0, 0, 100, 6145, 0), false },
        { "frame splitter 3073", SET_MAINFRAME, mainFrame(0, 0, 100, 100, 3073), false },
        { "frame 60 bytes", SET_MAINFRAME, std::vector<LONG>(15, 0), false },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_store.WriteBinary(row.value, row.fields.data(), static_cast<DWORD>(row.fields.size() * 4)));
        // Fill the record with a pattern: a refused read must leave it as it was.
        std::vector<BYTE> record(sizeof(SMainFramePlacement), 0xA5);
        std::vector<BYTE> before = record;
        BOOL ok = FALSE;
        if (wcscmp(row.value, SET_FILTER) == 0)
            ok = m_store.ReadFilter(*reinterpret_cast<SFilterSettings*>(record.data()));
        else if (wcscmp(row.value, SET_SORT) == 0)
            ok = m_store.ReadSort(*reinterpret_cast<SSortSettings*>(record.data()));
        else
            ok = m_store.ReadMainFrame(*reinterpret_cast<SMainFramePlacement*>(record.data()));
        EXPECT_EQ(row.ok, ok != FALSE);
        if (!row.ok) {
            EXPECT_EQ(before, record);
            continue;
        }
        // An accepted read must reproduce the stored words at the start of the buffer.
        std::vector<LONG> expected = row.fields;
        if (wcscmp(row.value, SET_FILTER) == 0 && expected.size() == 2)
            expected.push_back(0); // the old form reads with the third field 0
        EXPECT_EQ(0, memcmp(expected.data(), record.data(), expected.size() * 4));
    }
    // No stored record at all.
    m_store.DeleteValue(SET_FILTER);
    SFilterSettings filter;
    // With no stored record, ReadFilter fails and the filter is expected to hold a mask of 63.
    EXPECT_FALSE(m_store.ReadFilter(filter));
    EXPECT_EQ(63u, filter.m_mask);
}

TEST_F(SettingsTest, SecureValuesRoundTrip)
{
    // The texts cover an empty secret, a mix of Latin and CJK characters, and the longest secret
    // allowed.
    const std::wstring texts[] = {
        L"",
        L"s3cr\x00E9t \x4E2D",
        std::wstring(CQlbSettingsStore::kMaxSecureChars, L'p'),
    };
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(m_store.SecureWrite(SET_PASS, text));
        DWORD type = 0;
        std::vector<BYTE> raw;
        ASSERT_EQ(ERROR_SUCCESS, RawValue(REG_KEY_SETTINGS, SET_PASS, type, raw));
        EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
        // An empty secret is stored as an empty binary value, and any other secret gives a
        // non-empty one.
        EXPECT_EQ(text.empty(), raw.empty());
        if (!text.empty()) {
            // Never the UTF-16 plaintext, nor any part of it.
            std::string stored(raw.begin(), raw.end());
            // Takes the first four UTF-16 characters, 8 bytes, of the plaintext. The stored bytes
            // must not contain them anywhere.
            std::string plain(reinterpret_cast<const char*>(text.data()), 8);
            EXPECT_EQ(std::string::npos, stored.find(plain));
        }
        std::wstring read = L"old";
        EXPECT_TRUE(m_store.SecureRead(SET_PASS, read));
        EXPECT_EQ(text, read);
    }
    NewLogLines();
    // Over 255 characters: refused, the stored value stays.
    EXPECT_FALSE(m_store.SecureWrite(SET_PASS, std::wstring(CQlbSettingsStore::kMaxSecureChars + 1, L'q')));
    std::wstring read;
    EXPECT_TRUE(m_store.SecureRead(SET_PASS, read));
    EXPECT_EQ(texts[2], read);
    std::vector<std::string> messages = NewLogMessages();
    ASSERT_EQ(2u, messages.size());
    // Even the refused write logs a successful initialization before it logs its encryption error.
    EXPECT_EQ("INF: SecureWrite: Initialize ok", messages[0]);
    EXPECT_EQ("ERR: SecureWrite: Encrypt Code: 87", messages[1]);
}

TEST_F(SettingsTest, SecureReadFailures)
{
    NewLogLines();
    std::wstring text = L"keep";
    // With no settings key yet, the read fails at opening the key.
    EXPECT_FALSE(m_store.SecureRead(SET_PASS, text)); // no settings key
    ASSERT_TRUE(m_store.SecureWrite(SET_PASS, L"password"));
    DWORD type = 0;
    std::vector<BYTE> raw;
    ASSERT_EQ(ERROR_SUCCESS, RawValue(REG_KEY_SETTINGS, SET_PASS, type, raw));
    // Flipping one bit in the middle of the ciphertext must make decryption fail, not return
    // altered text.
    raw[raw.size() / 2] ^= 0x40;
    SetRaw(REG_KEY_SETTINGS, SET_PASS, REG_BINARY, raw.data(), static_cast<DWORD>(raw.size()));
    EXPECT_FALSE(m_store.SecureRead(SET_PASS, text)); // tampered
    // One byte more than kMaxSecureBytes is refused when the value is queried, before any
    // decryption.
    std::vector<BYTE> huge(CQlbSettingsStore::kMaxSecureBytes + 1, 1);
    SetRaw(REG_KEY_SETTINGS, SET_PASS, REG_BINARY, huge.data(), static_cast<DWORD>(huge.size()));
    EXPECT_FALSE(m_store.SecureRead(SET_PASS, text));
    m_store.DeleteValue(SET_PASS);
    EXPECT_FALSE(m_store.SecureRead(SET_PASS, text));
    // None of the failed reads changes the caller's text.
    EXPECT_EQ(L"keep", text);

    std::vector<std::string> messages = NewLogMessages();
    ASSERT_EQ(5u, messages.size());
    EXPECT_EQ("ERR: SecureRead: KepOpen Code: 2", messages[0]);
    EXPECT_EQ("INF: SecureWrite: Initialize ok", messages[1]);
    // Only the start of the decrypt message is fixed, because its error code is not checked.
    EXPECT_EQ(0u, messages[2].find("ERR: SecureRead: Decrypt Code: ")) << messages[2];
    EXPECT_EQ("ERR: SecureRead: QueryValue Code: 234", messages[3]);
    EXPECT_EQ("ERR: SecureRead: QueryValue Code: 2", messages[4]);
}

TEST_F(SettingsTest, AutoStartEntry)
{
    // The command stored for a path is the path in double quotes followed by " -A".
    const std::wstring path = L"C:\\Program Files\\Quellbrook\\Quellbrook.exe";
    const std::wstring command = L"\"" + path + L"\" -A";
    // Reads the stored entry directly and returns false when it is absent. The text keeps every
    // stored character, including the NUL.
    auto stored = [&](std::wstring& text) {
        DWORD type = 0;
        std::vector<BYTE> raw;
        if (RawValue(REG_KEY_RUN, QLB_AUTOSTART_VALUE, type, raw) != ERROR_SUCCESS)
            return false;
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        text.assign(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / sizeof(wchar_t));
        return true;
    };

    // Turning autostart off when it is already absent still counts as success.
    EXPECT_TRUE(m_store.WriteAutoStart(FALSE, path)); // off while absent
    EXPECT_TRUE(m_store.WriteAutoStart(TRUE, path));
    std::wstring text;
    ASSERT_TRUE(stored(text));
    EXPECT_EQ(command + L'\0', text); // with its terminating NUL
    BOOL matches = FALSE;
    EXPECT_TRUE(m_store.ReadAutoStart(path, matches));
    EXPECT_TRUE(matches);
    EXPECT_TRUE(m_store.ReadAutoStart(L"C:\\Other\\Quellbrook.exe", matches));
    EXPECT_FALSE(matches);
    // The path differs only in case, and it does not match.
    EXPECT_TRUE(m_store.ReadAutoStart(L"c:\\program files\\quellbrook\\quellbrook.exe", matches));
    EXPECT_FALSE(matches); // compared case-sensitively

    // An empty program path is refused both when turning on and when turning off, and the existing
    // entry stays as it was.
    EXPECT_FALSE(m_store.WriteAutoStart(FALSE, L"")); // no program path: nothing changes
    EXPECT_FALSE(m_store.WriteAutoStart(TRUE, L""));
    ASSERT_TRUE(stored(text));
    EXPECT_EQ(command + L'\0', text);

    // A path of over 700 characters is stored and matched in full.
    const std::wstring longPath = L"C:\\" + std::wstring(700, L'd') + L"\\Quellbrook.exe";
    EXPECT_TRUE(m_store.WriteAutoStart(TRUE, longPath));
    EXPECT_TRUE(m_store.ReadAutoStart(longPath, matches));
    EXPECT_TRUE(matches);

    EXPECT_TRUE(m_store.WriteAutoStart(FALSE, path));
    // Turning autostart off deletes the value, after which ReadAutoStart fails.
    EXPECT_FALSE(stored(text));
    EXPECT_FALSE(m_store.ReadAutoStart(path, matches));
}

TEST_F(SettingsTest, RegistryErrorLoggingRules)
{
    struct SRow {
        LONG code;
        const wchar_t* name;
        const char* expected; // nullptr: nothing logged
    };
    // A code of 0 logs nothing. Code 2 for the full Messages key path is not logged. The same code
    // for a shorter path, and other codes for any name, are logged as "ERR: Registry: <name>,
    // Code: <code>".
    const SRow rows[] = {
        { 0, L"SSL", nullptr },
        { 2, L"SSL", "ERR: Registry: SSL, Code: 2" },
        { 2, L"SOFTWARE\\Quellbrook\\1.0\\Messages", nullptr },
        { 2, L"Software\\Quellbrook", "ERR: Registry: Software\\Quellbrook, Code: 2" },
        { 5, L"SOFTWARE\\Quellbrook", "ERR: Registry: SOFTWARE\\Quellbrook, Code: 5" },
        { 234, L"Filter", "ERR: Registry: Filter, Code: 234" },
    };
    NewLogLines();
    for (const SRow& row : rows) {
        SCOPED_TRACE(ToUtf8(row.name));
        CQlbSettingsStore::LogRegistryError(row.code, row.name);
        std::vector<std::string> messages = NewLogMessages();
        if (row.expected == nullptr) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ(row.expected, messages[0]);
        }
    }
    // The BOOL picks the component: TRUE logs under SecureWrite and FALSE under SecureRead,
    // followed by the step name and the code.
    CQlbSettingsStore::LogSecureError(87, TRUE, L"Encrypt");
    CQlbSettingsStore::LogSecureError(13, FALSE, L"Decrypt");
    std::vector<std::string> messages = NewLogMessages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("ERR: SecureWrite: Encrypt Code: 87", messages[0]);
    EXPECT_EQ("ERR: SecureRead: Decrypt Code: 13", messages[1]);
}
