/*
 * Tests CIncludeList, which keeps a list of excluded program names. The list lives in an
 * "Includes" registry value under a scratch key in HKCU that each test creates and removes.
 * CSettingsKey writes raw bytes to that value so a test can stage any stored form, and reads back
 * the exact stored bytes after Save. Excluded reduces a list's records to the names whose
 * m_nIncluded is 0. The tests cover how stored forms parse on load, what Save writes, names that
 * contain the separator, and how Apply copies the flags onto a CSoftwareList.
 */
#include "inventory/model/IncludeList.h"
#include "inventory/model/SoftwareList.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>
#include <winternl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A settings key of the test's own below HKCU, removed afterwards.
class CSettingsKey {
public:
    // The value key is a "Settings" child of a unique scratch key, so the destructor can remove
    // the whole scratch branch through the parent.
    CSettingsKey()
        : m_path(UniqueScratchKeyPath(L"includes") + L"\\Settings")
    {
    }
    ~CSettingsKey()
    {
        // The parent is everything before the last backslash, which is the UniqueScratchKeyPath
        // result; failures of the two delete calls are ignored.
        std::wstring parent = m_path.substr(0, m_path.rfind(L'\\'));
        RegDeleteTreeW(HKEY_CURRENT_USER, parent.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, parent.c_str());
    }
    const std::wstring& Path() const { return m_path; }

    // The bytes are stored verbatim under the given type, with no terminator added. This lets rows
    // stage odd lengths, embedded NULs or a missing terminator. A nonzero result from key
    // creation, or a failed set, gives false.
    bool Write(const std::string& bytes, DWORD type = REG_MULTI_SZ) const
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr))
            return false;
        LONG rc = RegSetValueExW(
            key, L"Includes", 0, type, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }
    // The stored bytes at their exact count, from ntdll: the registry calls
    // above it may hand back a terminator of their own.
    bool Read(std::wstring& text, DWORD& storedBytes) const
    {
        using FnNtQueryValueKey = LONG(WINAPI*)(HANDLE, UNICODE_STRING*, int, void*, ULONG, ULONG*);
        FARPROC proc = GetProcAddress(GetModuleHandleW(L"ntdll"), "NtQueryValueKey");
        if (proc == nullptr)
            return false;
        auto query = reinterpret_cast<FnNtQueryValueKey>(reinterpret_cast<void*>(proc));
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_READ, &key))
            return false;
        wchar_t name[] = L"Includes";
        // Length counts bytes without the terminator: "Includes" is 9 wide characters with its
        // NUL, so MaximumLength is 18 and Length is 16.
        UNICODE_STRING valueName = { sizeof(name) - sizeof(wchar_t), sizeof(name), name };
        // A value larger than this buffer makes the query return a nonzero status, so Read returns
        // false.
        std::vector<BYTE> buffer(4096);
        ULONG length = 0;
        const int kKeyValuePartialInformation = 2;
        LONG status = query(
            key, &valueName, kKeyValuePartialInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &length);
        RegCloseKey(key);
        if (status != 0)
            return false;
        // KEY_VALUE_PARTIAL_INFORMATION: title index, type, data length, data.
        ULONG header[3];
        memcpy(header, buffer.data(), sizeof(header));
        // header[2] is the data length in bytes. The text takes half that many wide characters, so
        // an odd final byte is dropped, and any NULs are kept because the count is explicit.
        storedBytes = header[2];
        text.assign(reinterpret_cast<const wchar_t*>(buffer.data() + sizeof(header)), storedBytes / 2);
        // text and storedBytes are filled even when the type is not REG_MULTI_SZ; only the return
        // value reports the type.
        return header[1] == REG_MULTI_SZ;
    }

private:
    std::wstring m_path;
};

// Raw UTF-16 code units with no terminator: L"a;" becomes 4 bytes.
std::string Utf16(const std::wstring& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

// Names come back in record order; any nonzero m_nIncluded counts as included.
std::vector<std::wstring> Excluded(const CIncludeList& list)
{
    std::vector<std::wstring> names;
    for (const SChecksForUpdate& record : list.GetRecords()) {
        if (record.m_nIncluded == 0)
            names.push_back(record.m_sName);
    }
    return names;
}

} // namespace

// The constructor loads the value: no row calls Load, yet the records are checked. Empty pieces
// are skipped, the first NUL ends the list, a last name needs no separator, an odd trailing byte
// is ignored and repeats collapse to one record.
TEST(IncludeListTest, LoadReadsTheStoredForms)
{
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::wstring> excluded;
    };
    const Row rows[] = {
        { "empty pieces", Utf16(L"a;;b;"), { L"a", L"b" } },
        { "stored terminator", Utf16(std::wstring(L"a;b;\0", 5)), { L"a", L"b" } },
        { "double terminator", Utf16(std::wstring(L"a;b;\0\0", 6)), { L"a", L"b" } },
        { "stops at the first NUL", Utf16(std::wstring(L"a;\0b;", 5)), { L"a" } },
        { "no final separator", Utf16(L"a;b"), { L"a", L"b" } },
        { "odd length", Utf16(L"a;b;") + "x", { L"a", L"b" } },
        { "repeated name", Utf16(L"a;a;"), { L"a" } },
        { "nothing", "", {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSettingsKey settings;
        ASSERT_TRUE(settings.Write(row.bytes));
        CIncludeList list(settings.Path());
        EXPECT_EQ(row.excluded, Excluded(list));
        // Every loaded record must be excluded, so the record count equals the number of excluded
        // names.
        EXPECT_EQ(row.excluded.size(), list.GetRecords().size());
    }

    // This key is never written, so Load fails, no records exist and an unknown name reads as
    // included (1).
    CSettingsKey absent;
    CIncludeList list(absent.Path());
    EXPECT_FALSE(list.Load());
    EXPECT_TRUE(list.GetRecords().empty());
    EXPECT_EQ(1, list.GetCheck(L"anything"));
}

// SetCheck creates records for unseen names. Save writes only the names set to 0, each followed by
// ';', with "kept" left out.
TEST(IncludeListTest, SaveWritesExactlyTheExcludedNames)
{
    CSettingsKey settings;
    CIncludeList list(settings.Path());
    list.SetCheck(L"a", 0);
    list.SetCheck(L"Mixed", 0);
    list.SetCheck(L"kept", 1);
    ASSERT_TRUE(list.Save());
    std::wstring text;
    DWORD bytes = 0;
    ASSERT_TRUE(settings.Read(text, bytes));
    // Written as characters x 2 bytes; the system itself stores a terminator
    // after a string whose caller's buffer has one behind the counted bytes.
    EXPECT_TRUE(text == L"a;Mixed;" || text == std::wstring(L"a;Mixed;\0", 9)) << bytes;

    // Case-sensitive names; an unknown name is included.
    EXPECT_EQ(0, list.GetCheck(L"Mixed"));
    EXPECT_EQ(1, list.GetCheck(L"mixed"));
    EXPECT_EQ(1, list.GetCheck(L"kept"));

    // Excluded and included again: the record stays in memory, nothing is written.
    list.SetCheck(L"a", 1);
    list.SetCheck(L"Mixed", 1);
    ASSERT_TRUE(list.Save());
    ASSERT_TRUE(settings.Read(text, bytes));
    EXPECT_EQ(L"", text);
    EXPECT_EQ(0u, bytes);
    EXPECT_EQ(3u, list.GetRecords().size());
    EXPECT_TRUE(list.Load());
    EXPECT_TRUE(list.GetRecords().empty());
}

// A key name with ";" would split on reload and exclude other programs.
TEST(IncludeListTest, NameWithSeparatorIsNotStored)
{
    CSettingsKey settings;
    CIncludeList list(settings.Path());
    // The name stays excluded in memory, as the check below shows, but Save leaves it out of the
    // value. A reload therefore sees only "b", and "Victim" stays included.
    list.SetCheck(L"Evil;Victim", 0);
    list.SetCheck(L"b", 0);
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(0, list.GetCheck(L"Evil;Victim"));
    CIncludeList reloaded(settings.Path());
    EXPECT_EQ(std::vector<std::wstring>({ L"b" }), Excluded(reloaded));
    EXPECT_EQ(1, reloaded.GetCheck(L"Victim"));
}

// Every item starts at 0. Apply sets each one from the stored list by registry key,
// case-sensitively, so only "off" stays 0. A null item in the list and a null list pointer must
// both pass without a crash.
TEST(IncludeListTest, ApplySetsEveryItemsFlag)
{
    CSettingsKey settings;
    ASSERT_TRUE(settings.Write(Utf16(L"off;")));
    CIncludeList includes(settings.Path());
    CSoftwareList programs;
    const wchar_t* keys[] = { L"off", L"on", L"OFF" };
    for (const wchar_t* key : keys) {
        CSoftwareItem* item = new CSoftwareItem;
        item->SetRegKey(key);
        item->m_nIncluded = 0;
        programs.Add(item);
    }
    programs.Add(nullptr);
    includes.Apply(&programs);
    includes.Apply(nullptr);
    EXPECT_EQ(0, programs.GetAt(0)->m_nIncluded);
    EXPECT_EQ(1, programs.GetAt(1)->m_nIncluded);
    EXPECT_EQ(1, programs.GetAt(2)->m_nIncluded);
}
