/*
 * Tests CSoftwareScanner against uninstall entries that CUninstallFixture writes under a test
 * root, in three places: the machine hive's default view, its 64-bit view and the user hive.
 * ScanInstalled reads the places in that order into a CSoftwareList of shown programs. It keeps
 * the entries it hides in a separate list that GetHiddenList returns, and a hidden entry can lend
 * data to a shown program of the same display name. The cases cover which entries are shown,
 * hidden or dropped, which value types count, how a version is derived and how Windows Installer
 * commands are built. They also cover how missing keys, unreadable keys, a stop request and the
 * log are reported.
 */
#include "foundation/Log.h"
#include "LogCapture.h"
#include "inventory/model/SoftwareList.h"
#include "inventory/scan/SoftwareScanner.h"
#include "foundation/StrFormat.h"
#include "TestFixtures.h"
#include "UninstallFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A Windows Installer product code: 38 characters counting the braces.
const wchar_t kMsiCode[] = L"{12345678-ABCD-EF01-2345-6789ABCDEF01}";

// All items whose display name equals name exactly, in list order; a null list gives an empty
// vector.
std::vector<CSoftwareItem*> Named(const CSoftwareList* list, const std::wstring& name)
{
    std::vector<CSoftwareItem*> found;
    if (list == nullptr)
        return found;
    for (CSoftwareItem* item : *list) {
        if (item->GetDisplayName() == name)
            found.push_back(item);
    }
    return found;
}

// The first item whose registry key name equals key, or null if there is none.
CSoftwareItem* ByKey(const CSoftwareList& list, const std::wstring& key)
{
    for (CSoftwareItem* item : list) {
        if (item->GetRegKey() == key)
            return item;
    }
    return nullptr;
}

// The smallest entry that is shown: a display name and an uninstall command, the command stored as
// REG_EXPAND_SZ.
std::vector<SFixtureValue> Program(const std::wstring& name)
{
    return { Sz(L"DisplayName", name), Sz(L"UninstallString", L"C:\\x\\uninst.exe", REG_EXPAND_SZ) };
}

// values is taken by value, so the caller's vector is left as it was.
std::vector<SFixtureValue> With(std::vector<SFixtureValue> values, const std::vector<SFixtureValue>& more)
{
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

} // namespace

TEST(ScanTest, ShowAndHideRules)
{
    // The 64-bit and user roots exist but stay empty, so those passes read empty keys.
    CUninstallFixture fixture(L"showhide");
    ASSERT_TRUE(fixture.CreateRoot(kMachine64));
    ASSERT_TRUE(fixture.CreateRoot(kCurrentUser));
    struct Row {
        const wchar_t* key;
        std::vector<SFixtureValue> values;
        const wchar_t* name; // the display name looked for
        int shown;
        int hidden;
    };
    // 255 characters, the registry's longest key name, to show such a key is read and kept whole.
    const std::wstring longKey(255, L'L');
    // Each row is one key in the default view, with how often its display name must appear among
    // the shown and among the hidden items. Both counts 0 means the entry is dropped: no uninstall
    // or modify command, a parent other than OperatingSystem, a key of KB and six digits, a
    // display name of type REG_EXPAND_SZ, or the Self entry. SystemComponent 1 and an
    // OperatingSystem parent hide an entry; SystemComponent 2 does not. Names without a
    // terminating NUL are still read, and an odd byte count keeps the whole characters only.
    const Row rows[] = {
        { L"NoCommand", { Sz(L"DisplayName", L"No command") }, L"No command", 0, 0 },
        { L"Plain", Program(L"Plain"), L"Plain", 1, 0 },
        { L"ModifyOnly", { Sz(L"DisplayName", L"Modify only"), Sz(L"ModifyPath", L"C:\\m.exe") }, L"Modify only", 1,
            0 },
        { L"SysComp", With(Program(L"Component"), { Dword(L"SystemComponent", 1) }), L"Component", 0, 1 },
        { L"SysComp2", With(Program(L"Component two"), { Dword(L"SystemComponent", 2) }), L"Component two", 1, 0 },
        { L"OsUpdate", { Sz(L"DisplayName", L"Os update"), Sz(L"ParentKeyName", L"OperatingSystem") }, L"Os update", 0,
            1 },
        { L"Child", With(Program(L"Child"), { Sz(L"ParentKeyName", L"Other") }), L"Child", 0, 0 },
        { L"KB123456", Program(L"Hotfix"), L"Hotfix", 0, 0 },
        { L"KB1234567", Program(L"Nine letters"), L"Nine letters", 1, 0 },
        // Key names are case-blind in the registry, so the lower-case one has other digits.
        { L"kb654321", Program(L"Lower kb"), L"Lower kb", 1, 0 },
        { L"ExpandName", { Sz(L"DisplayName", L"Expand name", REG_EXPAND_SZ), Sz(L"UninstallString", L"u.exe") },
            L"Expand name", 0, 0 },
        { L"Self", With(Program(L"Quellbrook"), { Dword(L"SystemComponent", 1) }), L"Quellbrook", 0, 0 },
        // A SystemComponent of 2 bytes is no DWORD: the entry counts as a normal program.
        { L"ShortFlag",
            With(Program(L"Short flag"), { Raw(L"SystemComponent", REG_DWORD, std::string("\x01\x00", 2)) }),
            L"Short flag", 1, 0 },
        { L"NoNul", { SzNoNul(L"DisplayName", L"No terminator"), SzNoNul(L"UninstallString", L"u.exe") },
            L"No terminator", 1, 0 },
        { L"OddLength", { Raw(L"DisplayName", REG_SZ, std::string("O\0d\0d\0!", 7)), Sz(L"UninstallString", L"u") },
            L"Odd", 1, 0 },
        { longKey.c_str(), Program(L"Long key"), L"Long key", 1, 0 },
    };
    for (const Row& row : rows)
        ASSERT_TRUE(fixture.Add(kMachine32, row.key, row.values)) << row.key;
    // A key without any values must neither fail the scan nor add an item, which the total count
    // below checks.
    ASSERT_TRUE(fixture.Add(kMachine32, L"NoValues", {}));

    CSoftwareList list;
    CSoftwareScanner scanner(fixture.Root());
    CQlbResult result = scanner.ScanInstalled(&list);
    ASSERT_EQ(1, result.m_bOk) << result.GetText();
    size_t shownCount = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(static_cast<size_t>(row.shown), Named(&list, row.name).size());
        EXPECT_EQ(static_cast<size_t>(row.hidden), Named(scanner.GetHiddenList(), row.name).size());
        shownCount += static_cast<size_t>(row.shown);
    }
    // The shown list holds exactly the rows counted as shown, so nothing else, such as NoValues,
    // slipped in.
    EXPECT_EQ(shownCount, list.GetCount());
    ASSERT_EQ(1u, Named(&list, L"Long key").size());
    // The 255-character key name comes back whole, not cut.
    EXPECT_EQ(longKey, Named(&list, L"Long key")[0]->GetRegKey());
    for (CSoftwareItem* item : list) {
        // Every entry comes from the default machine view: marked as installed on this machine and
        // not from the 64-bit view.
        EXPECT_EQ(1, item->m_nInstalledHere);
        EXPECT_EQ(0, item->m_n64BitView);
    }
}

TEST(ScanTest, ValuesAreTakenOnlyWithTheirType)
{
    CUninstallFixture fixture(L"values");
    // Every value has the type the scanner accepts for it, so each getter below returns it.
    ASSERT_TRUE(fixture.Add(kMachine32, L"Full",
        { Sz(L"DisplayName", L"Full"), Sz(L"UninstallString", L"C:\\full\\u.exe", REG_SZ),
            Sz(L"ModifyPath", L"C:\\full\\m.exe", REG_EXPAND_SZ), Sz(L"Publisher", L"Maker"),
            Sz(L"HelpLink", L"http://help.example", REG_EXPAND_SZ), Sz(L"Readme", L"readme.txt", REG_EXPAND_SZ),
            Sz(L"Comments", L"c"), Sz(L"Contact", L"me"), Sz(L"HelpTelephone", L"123"),
            Sz(L"URLUpdateInfo", L"http://u.example"), Sz(L"URLInfoAbout", L"http://a.example"),
            Sz(L"InstallSource", L"D:\\src"), Sz(L"InstallLocation", L"C:\\full"),
            Sz(L"DisplayIcon", L"C:\\full\\f.exe"), Sz(L"InstallDate", L"20110305"), Dword(L"Language", 1031),
            Dword(L"EstimatedSize", 4096), Dword(L"NoModify", 1), Dword(L"NoRepair", 1), Dword(L"NoRemove", 1) }));
    // The same names with other types. Readme given as REG_SZ and Publisher as REG_EXPAND_SZ are
    // refused, as is HelpLink in the helper's default type. Language as text and REG_DWORD data of
    // 2 or 8 bytes instead of 4 count as absent, and the lower-case displayversion does not match
    // DisplayVersion.
    ASSERT_TRUE(fixture.Add(kMachine32, L"WrongTypes",
        { Sz(L"DisplayName", L"Wrong types"), Sz(L"UninstallString", L"u.exe"), Sz(L"HelpLink", L"http://sz.example"),
            Sz(L"Readme", L"r", REG_SZ), Sz(L"Publisher", L"p", REG_EXPAND_SZ), Sz(L"Language", L"1031"),
            Raw(L"NoRemove", REG_DWORD, std::string("\x01\x00", 2)),
            Raw(L"EstimatedSize", REG_DWORD, std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8)),
            Sz(L"displayversion", L"9.9") }));
    CSoftwareList list;
    CSoftwareScanner scanner(fixture.Root());
    ASSERT_EQ(1, scanner.ScanInstalled(&list).m_bOk);

    CSoftwareItem* full = ByKey(list, L"Full");
    ASSERT_NE(nullptr, full);
    EXPECT_EQ(L"C:\\full\\u.exe", full->GetUninstallString());
    EXPECT_EQ(L"C:\\full\\m.exe", full->GetModifyPath());
    EXPECT_EQ(L"Maker", full->GetPublisher());
    EXPECT_EQ(L"http://help.example", full->GetHelpLink());
    EXPECT_EQ(L"readme.txt", full->GetReadme());
    EXPECT_EQ(L"c", full->GetComments());
    EXPECT_EQ(L"me", full->GetContact());
    EXPECT_EQ(L"123", full->GetHelpPhone());
    EXPECT_EQ(L"http://u.example", full->GetURLUpdateInfo());
    EXPECT_EQ(L"http://a.example", full->GetURLInfoAbout());
    EXPECT_EQ(L"D:\\src", full->GetInstallSource());
    EXPECT_EQ(L"C:\\full", full->GetInstallLocation());
    EXPECT_EQ(L"C:\\full\\f.exe", full->GetDisplayIcon());
    EXPECT_EQ(L"20110305", full->GetInstallDate());
    EXPECT_EQ(1031u, full->m_nLanguage);
    EXPECT_EQ(4096, full->m_nEstimatedSize);
    EXPECT_EQ(1, full->m_nNoModify);
    EXPECT_EQ(1, full->m_nNoRepair);
    EXPECT_EQ(1, full->m_nNoRemove);
    // No repair command is built for a key that is not a product code.
    EXPECT_EQ(L"", full->GetRepairCommand()); // no product code

    CSoftwareItem* wrong = ByKey(list, L"WrongTypes");
    ASSERT_NE(nullptr, wrong);
    EXPECT_EQ(L"", wrong->GetHelpLink());
    EXPECT_EQ(L"", wrong->GetReadme());
    EXPECT_EQ(L"", wrong->GetPublisher());
    EXPECT_EQ(0u, wrong->m_nLanguage);
    EXPECT_EQ(0, wrong->m_nNoRemove);
    EXPECT_EQ(0, wrong->m_nEstimatedSize);
    EXPECT_EQ(L"", wrong->GetRegVersionText()); // value names are case-sensitive
}

TEST(ScanTest, VersionSourcesAndTheirOrder)
{
    struct Row {
        const wchar_t* key;
        std::vector<SFixtureValue> values;
        const wchar_t* text;
        int major;
        int minor;
        int build;
    };
    // Major in the top byte, minor in the next, build in the low 16 bits: 5, 2 and 3000 pack into
    // one DWORD that the scanner splits back into 5.2.3000.
    const DWORD packed = (5u << 24) | (2u << 16) | 3000u;
    // DisplayVersion supplies the text whenever present, whichever order the values were written
    // in, while a nonzero Version DWORD still supplies the numbers. Without either, VersionMajor
    // and VersionMinor build major.minor. A missing DWORD part counts as 0, text parts count only
    // when both are text, and a Version of 0 is treated as absent.
    const Row rows[] = {
        { L"Display", { Sz(L"DisplayVersion", L"1.2.3") }, L"1.2.3", 1, 2, 3 },
        { L"Dword", { Dword(L"Version", packed) }, L"5.2.3000", 5, 2, 3000 },
        { L"DwordFirst", { Dword(L"Version", packed), Sz(L"DisplayVersion", L"5.2 beta") }, L"5.2 beta", 5, 2, 3000 },
        { L"TextFirst", { Sz(L"DisplayVersion", L"5.2 beta"), Dword(L"Version", packed) }, L"5.2 beta", 5, 2, 3000 },
        { L"MajorMinorNumbers", { Dword(L"VersionMajor", 5), Dword(L"VersionMinor", 2) }, L"5.2", 5, 2, 0 },
        { L"MinorNumberOnly", { Dword(L"VersionMinor", 4) }, L"0.4", 0, 4, 0 },
        { L"MajorMinorTexts", { Sz(L"VersionMajor", L"7"), Sz(L"VersionMinor", L"1") }, L"7.1", 7, 1, 0 },
        { L"MajorTextOnly", { Sz(L"VersionMajor", L"7") }, L"", 0, 0, 0 },
        { L"NumberAndText", { Sz(L"VersionMajor", L"7"), Dword(L"VersionMinor", 3) }, L"0.3", 0, 3, 0 },
        { L"DisplayBeatsParts", { Sz(L"DisplayVersion", L"3.0"), Dword(L"VersionMajor", 9) }, L"3.0", 3, 0, 0 },
        { L"ZeroDword", { Dword(L"Version", 0), Dword(L"VersionMajor", 6), Dword(L"VersionMinor", 1) }, L"6.1", 6, 1,
            0 },
    };
    CUninstallFixture fixture(L"versions");
    for (const Row& row : rows) {
        // Each row's key gets a shown entry named after the key, plus the row's version values.
        std::vector<SFixtureValue> values = Program(row.key);
        values.insert(values.end(), row.values.begin(), row.values.end());
        ASSERT_TRUE(fixture.Add(kMachine32, row.key, values));
    }
    CSoftwareList list;
    CSoftwareScanner scanner(fixture.Root());
    ASSERT_EQ(1, scanner.ScanInstalled(&list).m_bOk);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        CSoftwareItem* item = ByKey(list, row.key);
        ASSERT_NE(nullptr, item);
        // The stored version text and the parsed version's text must agree.
        EXPECT_EQ(row.text, item->GetRegVersionText());
        EXPECT_EQ(row.text, item->GetRegVersion().GetText());
        EXPECT_EQ(row.major, item->GetRegVersion().GetMajor());
        EXPECT_EQ(row.minor, item->GetRegVersion().GetMinor());
        EXPECT_EQ(row.build, item->GetRegVersion().GetBuild());
    }
}

TEST(ScanTest, ViewsAndTheUserHive)
{
    CUninstallFixture fixture(L"views");
    // Key Both sits in all three places, with a different publisher in each.
    ASSERT_TRUE(fixture.Add(kMachine32, L"Both", With(Program(L"Both views"), { Sz(L"Publisher", L"from 32") })));
    ASSERT_TRUE(fixture.Add(kMachine64, L"Both", With(Program(L"Both views"), { Sz(L"Publisher", L"from 64") })));
    // The duplicate is found by display name, whatever the key is called.
    ASSERT_TRUE(fixture.Add(kMachine64, L"Renamed", Program(L"Both views")));
    ASSERT_TRUE(fixture.Add(kMachine64, L"Only64", Program(L"Only in 64")));
    ASSERT_TRUE(fixture.Add(kCurrentUser, L"Both", With(Program(L"Both views"), { Sz(L"Publisher", L"user") })));
    ASSERT_TRUE(fixture.Add(kCurrentUser, L"UserOnly", Program(L"User only")));

    CSoftwareList list;
    CSoftwareScanner scanner(fixture.Root());
    ASSERT_EQ(1, scanner.ScanInstalled(&list).m_bOk);
    // The 64-bit copies named Both views are dropped because the default view already lists that
    // name, under any key; the user hive's copy is kept, so the name appears twice.
    std::vector<CSoftwareItem*> both = Named(&list, L"Both views");
    ASSERT_EQ(2u, both.size());
    EXPECT_EQ(L"from 32", both[0]->GetPublisher());
    EXPECT_EQ(0, both[0]->m_n64BitView);
    EXPECT_EQ(L"user", both[1]->GetPublisher());
    EXPECT_EQ(0, both[1]->m_n64BitView);
    std::vector<CSoftwareItem*> only64 = Named(&list, L"Only in 64");
    ASSERT_EQ(1u, only64.size());
    EXPECT_EQ(1, only64[0]->m_n64BitView);
    // Both views twice, Only in 64 and User only.
    ASSERT_EQ(4u, list.GetCount());
    // Passes in order: default view, 64-bit view, user hive.
    EXPECT_EQ(L"Both views", list.GetAt(0)->GetDisplayName());
    EXPECT_EQ(L"Only in 64", list.GetAt(1)->GetDisplayName());
}

TEST(ScanTest, HiddenEntriesLendTheirData)
{
    CUninstallFixture fixture(L"lend");
    ASSERT_TRUE(fixture.Add(kMachine32, L"Shown", Program(L"Suite")));
    // Two hidden namesakes of Suite: Part1 has a day.month.year date and a language, Part2 a
    // publisher and another date.
    ASSERT_TRUE(fixture.Add(kMachine32, L"Part1",
        { Sz(L"DisplayName", L"Suite"), Dword(L"SystemComponent", 1), Sz(L"InstallDate", L"05.03.2011"),
            Dword(L"Language", 1036) }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Part2",
        { Sz(L"DisplayName", L"Suite"), Dword(L"SystemComponent", 1), Sz(L"Publisher", L"Suite Maker"),
            Sz(L"InstallDate", L"20990101") }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Bare", Program(L"Bare")));
    ASSERT_TRUE(fixture.Add(kMachine32, L"BarePart", { Sz(L"DisplayName", L"Bare"), Dword(L"SystemComponent", 1) }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Dated", With(Program(L"Dated"), { Sz(L"InstallDate", L"20120101") })));
    ASSERT_TRUE(fixture.Add(kMachine32, L"DatedPart",
        { Sz(L"DisplayName", L"Dated"), Sz(L"ParentKeyName", L"OperatingSystem"), Sz(L"InstallDate", L"20130101"),
            Sz(L"Publisher", L"Os") }));

    CSoftwareList list;
    CSoftwareScanner scanner(fixture.Root());
    ASSERT_EQ(1, scanner.ScanInstalled(&list).m_bOk);
    ASSERT_EQ(3u, list.GetCount());
    CSoftwareItem* suite = ByKey(list, L"Shown");
    ASSERT_NE(nullptr, suite);
    // The day.month.year text is stored as year, month and day without separators; Part2's date is
    // not used.
    EXPECT_EQ(L"20110305", suite->GetInstallDate()); // the first hidden namesake decides
    EXPECT_EQ(L"Suite Maker", suite->GetPublisher()); // the first one with a publisher
    EXPECT_EQ(1036u, suite->m_nLanguage);
    CSoftwareItem* bare = ByKey(list, L"Bare");
    ASSERT_NE(nullptr, bare);
    // Neither Bare entry carries an install date; the item still reports this value.
    EXPECT_EQ(L"20070101", bare->GetInstallDate());
    CSoftwareItem* dated = ByKey(list, L"Dated");
    ASSERT_NE(nullptr, dated);
    // A shown entry's own date is kept, but its missing publisher is still lent by the hidden
    // OperatingSystem namesake.
    EXPECT_EQ(L"20120101", dated->GetInstallDate());
    EXPECT_EQ(L"Os", dated->GetPublisher());
}

TEST(ScanTest, WindowsInstallerCommands)
{
    CUninstallFixture fixture(L"msi");
    const std::wstring code = kMsiCode;
    // One character short of a product code, so this key is not treated as one.
    const std::wstring shortCode = code.substr(0, 36) + L"}"; // 37 characters
    for (const std::wstring& key : { code, shortCode }) {
        ASSERT_TRUE(fixture.Add(kMachine32, key,
            { Sz(L"DisplayName", L"Msi " + key), Sz(L"UninstallString", L"MsiExec.exe /I" + key, REG_EXPAND_SZ),
                Sz(L"InstallSource", L"C:\\Setup\\") }));
    }
    ASSERT_TRUE(fixture.Add(kMachine32, L"{22345678-ABCD-EF01-2345-6789ABCDEF01}",
        { Sz(L"DisplayName", L"Msi no source"), Sz(L"UninstallString", L"MsiExec.exe /I{x}") }));
    CSoftwareList list;
    CSoftwareScanner scanner(fixture.Root());
    ASSERT_EQ(1, scanner.ScanInstalled(&list).m_bOk);

    CSoftwareItem* msi = ByKey(list, code);
    ASSERT_NE(nullptr, msi);
    // For a product code key, the /I uninstall command becomes /x, the original /I command moves
    // to the modify path, and the repair command is built from the code in lower case with the
    // REINSTALL options.
    EXPECT_EQ(L"MsiExec.exe /x" + code, msi->GetUninstallString());
    EXPECT_EQ(L"MsiExec.exe /I" + code, msi->GetModifyPath());
    EXPECT_EQ(L"msiexec.exe /i" + code + L" REINSTALL=ALL REINSTALLMODE=ocmusv", msi->GetRepairCommand());

    CSoftwareItem* notMsi = ByKey(list, shortCode);
    ASSERT_NE(nullptr, notMsi);
    EXPECT_EQ(L"MsiExec.exe /I" + shortCode, notMsi->GetUninstallString());
    EXPECT_EQ(L"", notMsi->GetModifyPath());
    EXPECT_EQ(L"", notMsi->GetRepairCommand());

    // A product code key without InstallSource gets no repair command.
    CSoftwareItem* noSource = ByKey(list, L"{22345678-ABCD-EF01-2345-6789ABCDEF01}");
    ASSERT_NE(nullptr, noSource);
    EXPECT_EQ(L"", noSource->GetRepairCommand());
}

// A place without the uninstall key lists nothing, and the others are read:
// a 64-bit system may have no 32-bit key at all. Every combination of the
// three places.
TEST(ScanTest, AMissingKeyIsAnEmptyView)
{
    // Bit i of present says whether places[i] gets an entry, so the eight values cover every
    // combination.
    const EUninstallLocation places[] = { kMachine32, kMachine64, kCurrentUser };
    const wchar_t* names[] = { L"In 32", L"In 64", L"In user" };
    for (int present = 0; present < 8; ++present) {
        SCOPED_TRACE(present);
        CUninstallFixture fixture(L"missing");
        std::vector<std::wstring> expected;
        for (int i = 0; i < 3; ++i) {
            if (present & (1 << i)) {
                ASSERT_TRUE(fixture.Add(places[i], L"P", Program(names[i])));
                expected.push_back(names[i]);
            }
        }
        CSoftwareList list;
        // An item left over from before the scan: it must be gone afterwards, as the exact list
        // below shows.
        list.Add(new CSoftwareItem);
        CSoftwareScanner scanner(fixture.Root());
        CQlbResult result = scanner.ScanInstalled(&list);
        ASSERT_EQ(1, result.m_bOk) << result.GetText();
        // A missing key is no error: success, code 0, no message and IsComplete all hold.
        EXPECT_EQ(0, result.m_nCode);
        EXPECT_EQ(L"", result.m_sMessage);
        EXPECT_TRUE(scanner.IsComplete());
        std::vector<std::wstring> listed;
        for (CSoftwareItem* item : list)
            listed.push_back(item->GetDisplayName());
        EXPECT_EQ(expected, listed);
    }
}

// A default-view key that is there but cannot be read would hide its
// programs: the scan fails and lists nothing, whatever the other places hold.
TEST(ScanTest, AnUnreadableFirstPassFailsTheScan)
{
    CUninstallFixture fixture(L"firstpass");
    ASSERT_TRUE(fixture.Add(kMachine32, L"A", Program(L"A")));
    ASSERT_TRUE(fixture.Add(kMachine64, L"Only64", Program(L"Only in 64")));
    ASSERT_TRUE(fixture.Add(kCurrentUser, L"User", Program(L"User")));
    // Only the default machine view is made unreadable; the 64-bit view and user hive stay
    // readable.
    ASSERT_TRUE(fixture.DenyReading(kMachine32));
    CSoftwareList list;
    list.Add(new CSoftwareItem);
    CSoftwareScanner scanner(fixture.Root());
    CQlbResult result = scanner.ScanInstalled(&list);
    EXPECT_EQ(0, result.m_bOk);
    EXPECT_EQ(ERROR_ACCESS_DENIED, result.m_nCode);
    EXPECT_NE(std::wstring::npos, result.GetText().find(L"SwScan(")) << result.GetText();
    EXPECT_NE(std::wstring::npos, result.GetText().find(L"QueryKey(32) failed")) << result.GetText();
    // Nothing is listed, not even the item that was in the list before the scan.
    EXPECT_EQ(0u, list.GetCount());

    // Only the first pass must be readable; the failed later passes stay in
    // the log, and the success carries neither their code nor their text.
    CUninstallFixture machineOnly(L"machineonly");
    ASSERT_TRUE(machineOnly.Add(kMachine32, L"A", Program(L"A")));
    CSoftwareScanner second(machineOnly.Root());
    CQlbResult ok = second.ScanInstalled(&list);
    EXPECT_EQ(1, ok.m_bOk) << ok.GetText();
    EXPECT_EQ(0, ok.m_nCode);
    EXPECT_EQ(L"", ok.m_sMessage);
    // The list emptied by the failed scan now holds just A.
    EXPECT_EQ(1u, list.GetCount());

    // A null list fails with a text that starts with NP: SwScan( and names SwList.
    CQlbResult noList = second.ScanInstalled(nullptr);
    EXPECT_EQ(0, noList.m_bOk);
    EXPECT_EQ(0u, noList.GetText().find(L"NP: SwScan("));
    EXPECT_NE(std::wstring::npos, noList.GetText().find(L"SwList"));

    // QueryValues returns -1 for a subkey that does not exist and 0 for one that does.
    EXPECT_EQ(-1, second.QueryValues(machineOnly.Root(), L"Missing", CSoftwareScanner::kMachineHive));
    EXPECT_EQ(0, second.QueryValues(machineOnly.Root(), L"A", CSoftwareScanner::kMachineHive));
}

// The program is to end: the scan stops between two entries, in any pass,
// and lists nothing; the next scan runs whole again.
TEST(ScanTest, TheStopCheckStopsTheScanBetweenTwoEntries)
{
    CUninstallFixture fixture(L"stop");
    ASSERT_TRUE(fixture.Add(kMachine32, L"A", Program(L"A")));
    ASSERT_TRUE(fixture.Add(kMachine64, L"B", Program(L"B")));
    ASSERT_TRUE(fixture.Add(kCurrentUser, L"C", Program(L"C")));
    // One scanner serves all rows, so the last row shows that a stopped scan leaves nothing behind
    // to keep the next one from completing.
    const struct {
        const char* name;
        int stopAt; // the ask (one before each entry) that says stop; 0: none
        bool ok;
        size_t listed;
    } rows[] = {
        { "before the first entry", 1, false, 0 },
        { "in the last pass", 3, false, 0 },
        { "never, after a stopped scan", 0, true, 3 },
    };
    CSoftwareScanner scanner(fixture.Root());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int asked = 0;
        // The check is asked once before each entry, so A, B and C make three asks; stopAt 3 stops
        // before C in the user pass, and stopAt 0 never matches.
        scanner.SetStopCheck([&] { return ++asked == row.stopAt; });
        CSoftwareList list;
        list.Add(new CSoftwareItem);
        const CQlbResult result = scanner.ScanInstalled(&list);
        // A stop fails with ERROR_CANCELLED and empties the list, including the item added first.
        EXPECT_EQ(row.ok ? 1 : 0, result.m_bOk) << result.GetText();
        EXPECT_EQ(row.ok ? 0 : ERROR_CANCELLED, result.m_nCode);
        EXPECT_EQ(row.ok, scanner.IsComplete());
        EXPECT_EQ(row.listed, list.GetCount());
        // No ask follows a stop, so the count equals stopAt.
        EXPECT_EQ(row.ok ? 3 : row.stopAt, asked);
    }
}

// A is shown and H, its namesake with SystemComponent 1, is hidden.
TEST(ScanTest, RescanReplacesTheItems)
{
    CUninstallFixture fixture(L"rescan");
    ASSERT_TRUE(fixture.Add(kMachine32, L"A", Program(L"A")));
    ASSERT_TRUE(fixture.Add(kMachine32, L"H", { Sz(L"DisplayName", L"A"), Dword(L"SystemComponent", 1) }));
    CSoftwareList list;
    CSoftwareScanner scanner(fixture.Root());
    ASSERT_EQ(1, scanner.ScanInstalled(&list).m_bOk);
    ASSERT_EQ(1, scanner.ScanInstalled(&list).m_bOk);
    // A second scan replaces both lists instead of adding to them: still one shown item and one
    // hidden.
    EXPECT_EQ(1u, list.GetCount());
    ASSERT_NE(nullptr, scanner.GetHiddenList());
    EXPECT_EQ(1u, scanner.GetHiddenList()->GetCount());
}

// The real uninstall key of the test prefix, in the machine hive's default view.
TEST(ScanTest, EndToEndOnTheRealKey)
{
    // A unique key name so runs do not clash: the last part of the scratch path appended to
    // QbTestE2E_.
    std::wstring scratch = UniqueScratchKeyPath(L"e2e");
    std::wstring key = L"QbTestE2E_" + scratch.substr(scratch.rfind(L'\\') + 1);
    std::wstring path = std::wstring(REG_KEY_UNINSTALL) + L"\\" + key;
    // KEY_WOW64_32KEY writes to the 32-bit view, the one this test expects the default pass to
    // read, hence m_n64BitView 0 below.
    ASSERT_TRUE(WriteFixtureKey(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, path,
        With(Program(L"End to end " + key), { Sz(L"DisplayVersion", L"4.5.6") })));
    CSoftwareList list;
    // Default-constructed, the scanner reads the real uninstall keys.
    CSoftwareScanner scanner;
    CQlbResult result = scanner.ScanInstalled(&list);
    // The key is deleted before any assertion, so a failed one cannot leave it behind.
    DeleteFixtureTree(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, path);
    ASSERT_EQ(1, result.m_bOk) << result.GetText();
    CSoftwareItem* item = ByKey(list, key);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(L"4.5.6", item->GetRegVersionText());
    EXPECT_EQ(0, item->m_n64BitView);
}

namespace {

// The captured log's lines, each without its time stamp and thread prefix:
// "<level>: <component>:<message>".
std::vector<std::string> ShortLines(const CLogCapture& capture)
{
    // Drops the first 24 characters, the time stamp, then cuts the bracketed thread prefix, found
    // by its opening text, through its closing bracket and space; a line of 24 characters or fewer
    // becomes empty.
    std::vector<std::string> lines;
    for (std::string line : capture.Lines()) {
        line = line.size() > 24 ? line.substr(24) : std::string();
        // With no prefix, close is npos as well and the line is left as it is.
        size_t prefix = line.find("[08");
        size_t close = prefix == std::string::npos ? prefix : line.find("] ", prefix);
        if (close != std::string::npos)
            line.erase(prefix, close + 2 - prefix);
        lines.push_back(line);
    }
    return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& expected)
{
    for (const std::string& line : lines) {
        if (line == expected)
            return true;
    }
    return false;
}

} // namespace

TEST(ScanTest, LogLines)
{
    CUninstallFixture fixture(L"log");
    ASSERT_TRUE(fixture.Add(kMachine32, L"A", Program(L"Logged")));
    CSoftwareList list;
    std::vector<std::string> lines;
    {
        // The lines are taken at the end of the block, while capture still lives.
        CLogCapture capture(LOG_INF);
        CSoftwareScanner scanner(fixture.Root());
        ASSERT_EQ(1, scanner.ScanInstalled(&list).m_bOk);
        // Each failing QueryValues logs an INF line with the path and an ERR line naming the view.
        EXPECT_EQ(-1, scanner.QueryValues(fixture.Root(), L"Missing", CSoftwareScanner::kMachineHive));
        EXPECT_EQ(-1, scanner.QueryValues(fixture.Root(), L"Missing", CSoftwareScanner::k64BitView));
        ASSERT_EQ(1u, list.GetCount());
        // The logged entry has no version to find: the lookup logs its steps and returns false.
        EXPECT_FALSE(scanner.FindExeVersion(list.GetAt(0)));
        std::wstring value;
        scanner.SearchVersion(L"HKLM\\SOFTWARE", L"", L"RegistryKey", value);
        lines = ShortLines(capture);
    }
    const std::string root = ToUtf8(fixture.Root());
    // Each expected line must appear somewhere; their order is not checked, and a line ending in (
    // matches any captured line it begins.
    const std::string expected[] = {
        "INF: QueryValues:" + root + "\\A : 2",
        "INF: SwScan:2: SwScan(", // the 64-bit pass finds no root: an empty view
        "INF: SwScan:QueryKey done",
        "INF: SwScan:Sync done",
        "INF: QueryValues:" + root + "\\Missing : 2",
        "ERR: SwRegScan:QueryValues(32), Code: 2",
        "ERR: SwRegScan:QueryValues(64), Code: 2",
        "INF: SwScan:check version for Logged",
        "INF: SwScan:found: none",
        "INF: SoapCon:version search: RegistryKey - HKLM\\SOFTWARE",
    };
    for (const std::string& line : expected) {
        SCOPED_TRACE(line);
        bool found = HasLine(lines, line);
        for (const std::string& written : lines)
            found = found || (line.back() == '(' && written.compare(0, line.size(), line) == 0);
        EXPECT_TRUE(found);
    }
}
