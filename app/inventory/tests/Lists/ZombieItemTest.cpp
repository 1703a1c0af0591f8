/*
 * Checks that CZombieItem builds its full uninstall key path from the machine-hive flag alone. A
 * flag of 1 gives HKEY_LOCAL_MACHINE and 0 gives HKEY_CURRENT_USER, with the 64-bit view flag
 * leaving the path unchanged. It also checks that both flags are stored, that the constructor
 * strings come back as given and that the version text is parsed, so "2.5 beta" yields 2 and 5.
 */
#include "inventory/model/ZombieItem.h"

#include <gtest/gtest.h>

TEST(ZombieItemTest, FullKeyPathFollowsTheHiveOnly)
{
    const struct {
        int machine;
        int view64;
        const wchar_t* expected;
    } rows[] = {
        { 1, 0, L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App" },
        { 1, 1, L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App" },
        { 0, 0, L"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App" },
        { 0, 1, L"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.machine << row.view64);
        // Constructor order: display name, publisher, version text, key name, 64-bit view flag,
        // machine-hive flag.
        CZombieItem item(L"Name", L"Maker", L"2.5 beta", L"App", row.view64, row.machine);
        EXPECT_EQ(row.expected, item.GetFullKeyPath());
        EXPECT_EQ(row.view64, item.m_n64BitView);
        EXPECT_EQ(row.machine, item.m_nMachineHive);
    }
    CZombieItem item(L"Name", L"Maker", L"2.5 beta", L"App", 0, 1);
    EXPECT_EQ(L"Name", item.GetDisplayName());
    EXPECT_EQ(L"Maker", item.GetPublisher());
    EXPECT_EQ(L"App", item.GetKeyName());
    EXPECT_EQ(L"2.5 beta", item.GetVersion().GetText());
    EXPECT_EQ(2, item.GetVersion().GetMajor());
    EXPECT_EQ(5, item.GetVersion().GetMinor());
}
