/*
 * Tests CProgramVersion, which parses a version text into major, minor, build and revision, packs
 * them into a double key for ordering and formats them back as text. PackedKey builds the expected
 * key for each row. Further tests check the order of keys and how SetText, SetNumbers and Clear
 * interact.
 */
#include "inventory/model/ProgramVersion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

double PackedKey(uint32_t major, uint32_t minor, uint32_t build, int revision)
{
    const uint32_t packed = ((major << 8) + minor) * 65536u + build;
    return static_cast<double>(packed) * 100000.0 + revision;
}

CProgramVersion Parsed(const wchar_t* text)
{
    CProgramVersion version;
    // true forces the text to be parsed into numbers.
    version.SetText(text, true);
    return version;
}

} // namespace

TEST(ProgramVersionTest, ParseKeyAndFormat)
{
    struct Row {
        const wchar_t* text;
        int major, minor, build, revision;
        double key;
        const wchar_t* formatted;
    };
    // Leading non-digits are skipped ("abc 10", "v9", "-5.1"), but a later minus is kept (-2).
    // Overflow clamps a piece to INT_MAX, and trailing "beta4" still yields revision 4. Format
    // omits the revision and gives "" when major, minor and build are all 0. In the key, a minor
    // outside 0–255 becomes 255, the build keeps its low 16 bits (70000 gives 4464) and a revision
    // of 100000 or more adds 0. A lone 2013 has its key given outright.
    const Row rows[] = {
        { L"1.2.3.4", 1, 2, 3, 4, PackedKey(1, 2, 3, 4), L"1.2.3" },
        { L"abc 10", 10, 0, 0, 0, PackedKey(10, 0, 0, 0), L"10.0" },
        { L"v9", 9, 0, 0, 0, PackedKey(9, 0, 0, 0), L"9.0" },
        { L"2013", 2013, 0, 0, 0, (2013.0 + 0xF0000000u) * 100000.0, L"2013.0" },
        { L"", 0, 0, 0, 0, 0.0, L"" },
        { L"beta", 0, 0, 0, 0, 0.0, L"" },
        { L"x", 0, 0, 0, 0, 0.0, L"" },
        { L"0.0.0", 0, 0, 0, 0, 0.0, L"" },
        { L"1.2.3.", 1, 2, 3, 0, PackedKey(1, 2, 3, 0), L"1.2.3" },
        { L"1.2.3.beta4", 1, 2, 3, 4, PackedKey(1, 2, 3, 4), L"1.2.3" },
        { L"1.2.3.100000", 1, 2, 3, 100000, PackedKey(1, 2, 3, 0), L"1.2.3" },
        { L"1.2 beta", 1, 2, 0, 0, PackedKey(1, 2, 0, 0), L"1.2" },
        { L"1. 5", 1, 5, 0, 0, PackedKey(1, 5, 0, 0), L"1.5" },
        { L"Version 3.10.2", 3, 10, 2, 0, PackedKey(3, 10, 2, 0), L"3.10.2" },
        { L"9.300", 9, 300, 0, 0, PackedKey(9, 255, 0, 0), L"9.300" },
        { L"1.2.70000", 1, 2, 70000, 0, PackedKey(1, 2, 70000 & 0xFFFF, 0), L"1.2.70000" },
        { L"1.-2.3", 1, -2, 3, 0, PackedKey(1, 255, 3, 0), L"1.-2.3" },
        { L"-5.1", 5, 1, 0, 0, PackedKey(5, 1, 0, 0), L"5.1" },
        { L"255.255.65535.99999", 255, 255, 65535, 99999, PackedKey(255, 255, 65535, 99999), L"255.255.65535" },
        { L"99999999999.1", INT_MAX, 1, 0, 0, static_cast<double>(0x7FFFFFFFu - 0x10000000u) * 100000.0,
            L"2147483647.1" },
        { L"1.99999999999", 1, INT_MAX, 0, 0, PackedKey(1, 255, 0, 0), L"1.2147483647" },
        { L"1.2.3.4.5", 1, 2, 3, 4, PackedKey(1, 2, 3, 4), L"1.2.3" },
        { L"0.0.0.7", 0, 0, 0, 7, 7.0, L"" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "text '" << testing::PrintToString(std::wstring(row.text)) << "'");
        const CProgramVersion version = Parsed(row.text);
        EXPECT_EQ(row.major, version.GetMajor());
        EXPECT_EQ(row.minor, version.GetMinor());
        EXPECT_EQ(row.build, version.GetBuild());
        EXPECT_EQ(row.revision, version.GetRevision());
        EXPECT_EQ(row.key, version.GetKey());
        EXPECT_EQ(std::wstring(row.formatted), version.Format());
        EXPECT_EQ(std::wstring(row.text), version.GetText());
    }
}

TEST(ProgramVersionTest, KeysOrderVersions)
{
    struct Row {
        const wchar_t* lower;
        const wchar_t* higher; // nullptr: equal to lower
        const wchar_t* equal;
    };
    // Keys compare numbers rather than text, so 1.9 is below 1.10, and a revision of 99999 stays
    // below the next build. A bare 2013 keys between 240 and 241. Values clamped in the key
    // compare equal to their clamped form, and all-maximum pieces outrank both large bare numbers.
    const Row rows[] = {
        { L"240", L"2013", nullptr },
        { L"2013", L"241", nullptr },
        { L"1.9", L"1.10", nullptr },
        { L"1.2.3.4", L"1.2.3.5", nullptr },
        { L"1.2.3.99999", L"1.2.4", nullptr },
        { L"9.300", nullptr, L"9.255" },
        { L"1.2.70000", nullptr, L"1.2.4464" },
        { L"1.2.3.100000", nullptr, L"1.2.3" },
        { L"99999999999", nullptr, L"2147483647" }, // out-of-range pieces clamp to the 32-bit range
        { L"255.255.65534.99999", L"255.255.65535.99999", nullptr },
        { L"268435455", L"255.255.65535.99999", nullptr },
        { L"99999999999", L"255.255.65535.99999", nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.lower)));
        if (row.higher != nullptr)
            EXPECT_LT(Parsed(row.lower).GetKey(), Parsed(row.higher).GetKey());
        else
            EXPECT_EQ(Parsed(row.lower).GetKey(), Parsed(row.equal).GetKey());
    }
}

TEST(ProgramVersionTest, TextAndNumbersInterplay)
{
    CProgramVersion version;
    // On a version without text, SetNumbers also writes the formatted text.
    version.SetNumbers(5, 1, 0, 0);
    EXPECT_EQ(L"5.1", version.GetText());
    EXPECT_EQ(PackedKey(5, 1, 0, 0), version.GetKey());

    // A version with numbers takes a new text without parsing it...
    version.SetText(L"7.0", false);
    EXPECT_EQ(L"7.0", version.GetText());
    EXPECT_EQ(5, version.GetMajor());
    EXPECT_EQ(PackedKey(5, 1, 0, 0), version.GetKey());
    // ...unless asked to.
    version.SetText(L"7.0", true);
    EXPECT_EQ(7, version.GetMajor());
    EXPECT_EQ(PackedKey(7, 0, 0, 0), version.GetKey());

    // SetNumbers keeps an existing text.
    CProgramVersion named;
    named.SetText(L"beta", false);
    named.SetNumbers(5, 1, 0, 0);
    EXPECT_EQ(L"beta", named.GetText());
    EXPECT_EQ(5, named.GetMajor());

    // Numbers that format to nothing leave the text empty; the revision still counts.
    CProgramVersion revisionOnly;
    revisionOnly.SetNumbers(0, 0, 0, 7);
    EXPECT_EQ(L"", revisionOnly.GetText());
    EXPECT_EQ(7.0, revisionOnly.GetKey());

    version.Clear();
    EXPECT_EQ(L"", version.GetText());
    EXPECT_EQ(0, version.GetMajor());
    EXPECT_EQ(0.0, version.GetKey());
    // A cleared version parses again without the flag.
    version.SetText(L"3.4", false);
    EXPECT_EQ(PackedKey(3, 4, 0, 0), version.GetKey());
}
