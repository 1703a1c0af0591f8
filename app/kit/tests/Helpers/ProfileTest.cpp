// The application profile's layout in the registry.
#include "kit/app/Profile.h"

#include "TestFixtures.h"
#include "foundation/RegKey.h"

#include <gtest/gtest.h>

namespace {

// SectionPath joins a fixed base path with the section name, and each Write method stores a value
// under that key that a plain CRegKey reads back with the matching type.
TEST(ProfileTest, ValuesGoBelowKeyProfileAndSection)
{
    // Declared before everything else so it is destroyed after the profile and the key below.
    CScopedRegistryOverride hkcu;
    const kit::Profile profile;
    EXPECT_EQ(L"Software\\Quellbrook\\Quellbrook\\QuellbrookSettings", profile.SectionPath(L"QuellbrookSettings"));
    const BYTE layout[] = { 1, 2, 3 };
    EXPECT_EQ(ERROR_SUCCESS, profile.WriteBinary(L"QuellbrookSettings", L"Layout", layout, sizeof(layout)));
    EXPECT_EQ(ERROR_SUCCESS, profile.WriteInt(L"QuellbrookSettings", L"Count", 7));
    EXPECT_EQ(ERROR_SUCCESS, profile.WriteString(L"QuellbrookSettings", L"Name", L"Ribbon"));

    // Reading back through CRegKey rather than Profile checks the stored layout and type, not only
    // a round trip through one class.
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, profile.SectionPath(L"QuellbrookSettings")));
    std::vector<BYTE> bytes;
    DWORD count = 0;
    std::wstring name;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryBinary(L"Layout", bytes));
    EXPECT_EQ(std::vector<BYTE>(layout, layout + 3), bytes);
    EXPECT_EQ(ERROR_SUCCESS, key.QueryDword(L"Count", count));
    EXPECT_EQ(7u, count);
    EXPECT_EQ(ERROR_SUCCESS, key.QueryString(L"Name", name));
    EXPECT_EQ(L"Ribbon", name);
}

// ReadInt reports failure and leaves its output alone both for a missing value and for a value
// stored as a string.
TEST(ProfileTest, AnIntegerReadsBackAndAMissingOneLeavesTheValue)
{
    CScopedRegistryOverride hkcu;
    const kit::Profile profile;
    DWORD value = 5;
    EXPECT_NE(ERROR_SUCCESS, profile.ReadInt(L"QuellbrookSettings", L"RibbonMinimized", value));
    EXPECT_EQ(5u, value);
    ASSERT_EQ(ERROR_SUCCESS, profile.WriteInt(L"QuellbrookSettings", L"RibbonMinimized", 1));
    EXPECT_EQ(ERROR_SUCCESS, profile.ReadInt(L"QuellbrookSettings", L"RibbonMinimized", value));
    EXPECT_EQ(1u, value);
    ASSERT_EQ(ERROR_SUCCESS, profile.WriteString(L"QuellbrookSettings", L"Name", L"Ribbon"));
    // A string stored under this name is not read as an integer: the call fails and value keeps
    // the 1 from the read above.
    EXPECT_NE(ERROR_SUCCESS, profile.ReadInt(L"QuellbrookSettings", L"Name", value));
    EXPECT_EQ(1u, value);
}

// ReadString's failure must be exactly ERROR_FILE_NOT_FOUND, both before the section exists and
// for a missing name once it does.
TEST(ProfileTest, TextsReadBackAndAMissingEntryLeavesTheValue)
{
    CScopedRegistryOverride hkcu;
    const kit::Profile profile;
    std::wstring value = L"untouched";
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, profile.ReadString(L"QuellbrookSettings", L"UserKeys", value));
    EXPECT_EQ(L"untouched", value);
    ASSERT_EQ(ERROR_SUCCESS, profile.WriteString(L"QuellbrookSettings", L"UserKeys", L"32808,12,85"));
    // The section now exists because of the write above, so this checks a missing name inside an
    // existing key.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, profile.ReadString(L"QuellbrookSettings", L"QuickAccessToolbar", value));
    EXPECT_EQ(L"untouched", value);
    EXPECT_EQ(ERROR_SUCCESS, profile.ReadString(L"QuellbrookSettings", L"UserKeys", value));
    EXPECT_EQ(L"32808,12,85", value);
}

} // namespace
