/*
 * Checks how CQlbInfos turns a GUID to and from its stored decimal text, keeps one GUID in the
 * registry across runs, reads branding values and names the operating system. The registry tests
 * hold a CScopedRegistryOverride for their whole body. They read the stored values back through
 * the helpers below, which open the root key directly, so each expectation checks what CQlbInfos
 * wrote rather than what it holds. The OS-name fixture loads the English language library first,
 * because some names come from its string table.
 */
#include "foundation/QlbInfos.h"

#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"
#include "foundation/ResourceModule.h"
#include "foundation/ScopedHandle.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

const GUID kZeroGuid = {};

// Opens the root key for reading and writing in the 64-bit registry view; a failed open is
// reported through EXPECT_EQ and the test goes on with the unopened key.
CRegKey OpenRoot()
{
    CRegKey key;
    EXPECT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, REG_KEY_ROOT, KEY_READ | KEY_WRITE | KEY_WOW64_64KEY));
    return key;
}

// Returns the Guid value as stored, so tests can compare it with FormatGuidDecimal of the object's
// GUID.
std::wstring StoredGuidText()
{
    std::wstring text;
    OpenRoot().QueryString(L"Guid", text);
    return text;
}

DWORD StoredRegistered()
{
    // The start value is neither 0 nor 1, so an expectation of 1 cannot pass on the start value
    // alone.
    DWORD value = 0xDEAD;
    OpenRoot().QueryDword(L"Registered", value);
    return value;
}

// Narrows each wide unit to a char; enough for the ASCII trace labels it serves.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

} // namespace

// The text form is eleven decimal numbers between braces, joined by '-': one for the 32-bit part,
// two for the 16-bit parts and eight for the bytes. In the first row 305419896 is 0x12345678, 4660
// is 0x1234 and 240 is 0xF0. A number too wide for its part keeps only its low bits: 65537 is
// 0x10001 and becomes 0001 in the second part. A failed parse on a fresh object leaves
// GetGuidString empty.
TEST(QlbInfosTest, ParseGuid)
{
    struct SRow {
        const wchar_t* text;
        BOOL ok;
        const wchar_t* guidString; // after the parse, starting from a zero GUID
    } rows[] = {
        { L"{305419896-4660-22136-18-52-86-120-154-188-222-240}", TRUE, L"{12345678-1234-5678-1234-56789ABCDEF0}" },
        { L"{305419896-4660-22136-18-52-86-120-154-188-222-7}", TRUE, L"{12345678-1234-5678-1234-56789ABCDE07}" },
        { L"{4294967295-65535-65535-255-255-255-255-255-255-255-255}", TRUE,
            L"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}" },
        // Text around the braces is ignored.
        { L"x{1-2-3-4-5-6-7-8-9-10-11}y", TRUE, L"{00000001-0002-0003-0405-060708090A0B}" },
        // Each part keeps only its own width: 256 as a byte is 0.
        { L"{1-2-3-4-5-6-7-8-9-10-256}", TRUE, L"{00000001-0002-0003-0405-060708090A00}" },
        { L"{1-65537-3-4-5-6-7-8-9-10-11}", TRUE, L"{00000001-0001-0003-0405-060708090A0B}" },
        { L"{305419896-4660-22136-18-52-86-120-154-188-222}", FALSE, L"" },
        { L"{1}", FALSE, L"" },
        { L"", FALSE, L"" },
        { L"1-2-3-4-5-6-7-8-9-10-11", FALSE, L"" },
        { L"}1-2-3-4-5-6-7-8-9-10-11{", FALSE, L"" },
        { L"{1-2-3-4-5-6-7-8-9-10-11", FALSE, L"" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(Narrow(row.text));
        CQlbInfos infos;
        EXPECT_EQ(row.ok, infos.ParseGuid(row.text));
        EXPECT_EQ(row.guidString, infos.GetGuidString());
    }
}

// A ten-field text is refused, and the GUID parsed before it is still the one reported.
TEST(QlbInfosTest, FailedParseKeepsThePreviousGuid)
{
    CQlbInfos infos;
    ASSERT_TRUE(infos.ParseGuid(L"{305419896-4660-22136-18-52-86-120-154-188-222-240}"));
    EXPECT_FALSE(infos.ParseGuid(L"{1-2-3-4-5-6-7-8-9-10}"));
    EXPECT_EQ(L"{12345678-1234-5678-1234-56789ABCDEF0}", infos.GetGuidString());
}

// A freshly created GUID, written with FormatGuidDecimal and parsed again, gives the same GUID.
// The fixed GUID then shows each part written in decimal, for example 0x9A as 154 and 0xF0 as 240.
TEST(QlbInfosTest, DecimalFormReadsBack)
{
    CQlbInfos created;
    ASSERT_TRUE(created.CreateGuid());
    const std::wstring stored = CQlbInfos::FormatGuidDecimal(created.GetGuid());
    CQlbInfos parsed;
    ASSERT_TRUE(parsed.ParseGuid(stored));
    EXPECT_TRUE(IsEqualGUID(created.GetGuid(), parsed.GetGuid()));
    EXPECT_EQ(L"{305419896-4660-22136-18-52-86-120-154-188-222-240}",
        CQlbInfos::FormatGuidDecimal(
            { 0x12345678, 0x1234, 0x5678, { 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0 } }));
}

// On a first run, with nothing stored, Initialize creates a GUID and stores Registered = 1 with
// the GUID's decimal text. A second object then finds that value and adopts it, and the stored
// text stays as it was.
TEST(QlbInfosTest, FirstRunStoresTheGuidAndLaterRunsReadIt)
{
    CScopedRegistryOverride hkcu;
    CQlbInfos first;
    EXPECT_FALSE(first.HasStoredGuid());
    first.Initialize();
    EXPECT_FALSE(IsEqualGUID(kZeroGuid, first.GetGuid()));
    EXPECT_EQ(1u, StoredRegistered());
    EXPECT_EQ(CQlbInfos::FormatGuidDecimal(first.GetGuid()), StoredGuidText());

    CQlbInfos second;
    EXPECT_TRUE(second.HasStoredGuid());
    second.Initialize();
    EXPECT_EQ(first.GetGuidString(), second.GetGuidString());
    EXPECT_EQ(CQlbInfos::FormatGuidDecimal(first.GetGuid()), StoredGuidText());
}

// Registered = 1 with a Guid that cannot be used would make the client send an
// empty GUID on every run: a new one is created and stored instead.
TEST(QlbInfosTest, UnusableStoredGuidIsReplaced)
{
    struct SRow {
        const wchar_t* name;
        const wchar_t* guid; // nullptr: no Guid value
        DWORD registered;
    } rows[] = {
        { L"missing", nullptr, 1 },
        { L"garbage", L"not a guid", 1 },
        { L"ten fields", L"{1-2-3-4-5-6-7-8-9-10}", 1 },
        { L"all zero", L"{0-0-0-0-0-0-0-0-0-0-0}", 1 },
        { L"too long",
            L"{1-2-3-4-5-6-7-8-9-10-11}                                                             "
            L"                                                                                      ",
            1 },
        { L"not registered", L"{1-2-3-4-5-6-7-8-9-10-11}", 0 },
    };
    // Each row gets its own override, so values written for one row never reach the next. In every
    // case, from a missing value to Registered = 0 with a good GUID, a new GUID is created and
    // stored.
    for (const SRow& row : rows) {
        SCOPED_TRACE(Narrow(row.name));
        CScopedRegistryOverride hkcu;
        {
            // The key is opened in its own block so that it is closed before Initialize reads the
            // same values.
            CRegKey key = OpenRoot();
            key.SetDword(L"Registered", row.registered);
            if (row.guid)
                key.SetString(L"Guid", row.guid);
        }
        CQlbInfos infos;
        infos.Initialize();
        EXPECT_FALSE(IsEqualGUID(kZeroGuid, infos.GetGuid()));
        // The rows' well-formed text parses to this string; a different result shows that the
        // stored GUID was not adopted in the "too long" and "not registered" rows.
        EXPECT_NE(L"{00000001-0002-0003-0405-060708090A0B}", infos.GetGuidString());
        EXPECT_EQ(1u, StoredRegistered());
        EXPECT_EQ(CQlbInfos::FormatGuidDecimal(infos.GetGuid()), StoredGuidText());
    }
}

// With no GUID yet, WriteGuid still writes Registered but no Guid text and returns false, so a
// later ReadGuid fails. Once a GUID is parsed, WriteGuid stores the given Registered value and the
// GUID in the same decimal form the parse accepts.
TEST(QlbInfosTest, WriteGuidWithoutGuidWritesOnlyRegistered)
{
    CScopedRegistryOverride hkcu;
    CQlbInfos infos;
    EXPECT_FALSE(infos.WriteGuid(1));
    EXPECT_EQ(1u, StoredRegistered());
    EXPECT_EQ(L"", StoredGuidText());
    EXPECT_FALSE(infos.ReadGuid());

    ASSERT_TRUE(infos.ParseGuid(L"{1-2-3-4-5-6-7-8-9-10-11}"));
    EXPECT_TRUE(infos.WriteGuid(7));
    EXPECT_EQ(7u, StoredRegistered());
    EXPECT_EQ(L"{1-2-3-4-5-6-7-8-9-10-11}", StoredGuidText());
}

// The branding key falls back to "default" when it is absent or 512 characters long, while 511
// characters are taken as they are. ReadBranding needs a ProductName of at most 127 characters and
// fails without one, yet still fills Title when it is present. Each block builds a new object, so
// it reads the values written just before it.
TEST(QlbInfosTest, Branding)
{
    CScopedRegistryOverride hkcu;
    {
        CQlbInfos infos;
        EXPECT_EQ(L"default", infos.GetBrandingKey());
        EXPECT_FALSE(infos.ReadBranding());
        EXPECT_EQ(L"", infos.GetTitle());
        EXPECT_EQ(L"", infos.GetProductName());
    }
    CRegKey product;
    // The product key stays open across the blocks, so each value written here is seen by the next
    // CQlbInfos.
    ASSERT_EQ(ERROR_SUCCESS, product.Create(HKEY_CURRENT_USER, REG_KEY_PRODUCT, KEY_WRITE | KEY_WOW64_64KEY));
    product.SetString(L"BrandingKey", L"partner7");
    product.SetString(L"Title", L"Updater");
    {
        CQlbInfos infos;
        EXPECT_EQ(L"partner7", infos.GetBrandingKey());
        EXPECT_FALSE(infos.ReadBranding()); // ProductName is missing
        EXPECT_EQ(L"Updater", infos.GetTitle());
        EXPECT_EQ(L"", infos.GetProductName());
    }
    product.SetString(L"ProductName", std::wstring(128, L'p'));
    product.SetString(L"BrandingKey", std::wstring(511, L'k'));
    {
        CQlbInfos infos;
        EXPECT_EQ(std::wstring(511, L'k'), infos.GetBrandingKey());
        // Longer than the field holds: not read.
        EXPECT_FALSE(infos.ReadBranding());
        EXPECT_EQ(L"", infos.GetProductName());
    }
    product.SetString(L"ProductName", std::wstring(127, L'p'));
    product.SetString(L"BrandingKey", std::wstring(512, L'k'));
    {
        CQlbInfos infos;
        EXPECT_EQ(L"default", infos.GetBrandingKey());
        EXPECT_TRUE(infos.ReadBranding());
        EXPECT_EQ(std::wstring(127, L'p'), infos.GetProductName());
    }
}

// The program version is a fixed text. The LCID string is the user default LCID in decimal, and
// InitOsVersion fills a non-zero major version and a non-empty name.
TEST(QlbInfosTest, SystemValues)
{
    CQlbInfos infos;
    EXPECT_EQ(L"15.0.1962", CQlbInfos::GetProgramVersion());
    EXPECT_TRUE(infos.InitLcid());
    EXPECT_EQ(std::to_wstring(GetUserDefaultLCID()), infos.GetLcidString());
    infos.InitOsVersion();
    EXPECT_NE(0u, infos.GetOsVersion().dwMajorVersion);
    EXPECT_NE(L"", infos.GetOsName());
}

// Loads lang\en\qlbrs.dll from the test program's folder as a data file and image resource only,
// so its string table can be read without running its code, and makes it the resource module for
// each test. TearDown clears the resource module before m_library is destroyed.
class QlbInfosOsNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::wstring path = TestProgramFolder() + L"\\lang\\en\\qlbrs.dll";
        m_library.Reset(
            LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(m_library.IsValid()) << "no language library at " << Narrow(path);
        SetResourceModule(m_library.Get());
    }
    void TearDown() override { SetResourceModule(nullptr); }

    // Fills only the fields the name functions read. wcsncpy copies at most 127 units into the
    // 128-unit szCSDVersion, and the zeroed initializer keeps the last unit a terminator even for
    // a longer service-pack text.
    static OSVERSIONINFOW Version(DWORD major, DWORD minor, DWORD platform, const wchar_t* servicePack = L"")
    {
        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        version.dwMajorVersion = major;
        version.dwMinorVersion = minor;
        version.dwPlatformId = platform;
        wcsncpy(version.szCSDVersion, servicePack, 127);
        return version;
    }

    CScopedModule m_library;
};

// For major 4 the platform decides: the 9x names need minor 0, 10 or 90, NT 4.0 needs the NT
// platform, and platform 0 gives an empty name. An unknown minor under a known major also gives an
// empty name. Every 10.x is Windows 10, majors above 10 print as "Windows major.minor", and majors
// below 4 or from 7 to 9 give "Unknown OS".
TEST_F(QlbInfosOsNameTest, NameTable)
{
    const DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
    const DWORD kNt = VER_PLATFORM_WIN32_NT;
    struct SRow {
        DWORD major, minor, platform;
        const wchar_t* name;
    } rows[] = {
        { 4, 0, k9x, L"Windows 95" },
        { 4, 10, k9x, L"Windows 98" },
        { 4, 90, k9x, L"Windows Me" },
        { 4, 3, k9x, L"" },
        { 4, 0, kNt, L"Windows NT" },
        { 4, 0, 0, L"" },
        { 5, 0, kNt, L"Windows 2000" },
        { 5, 1, kNt, L"Windows XP" },
        { 5, 2, kNt, L"Windows Server 2003" },
        { 5, 3, kNt, L"" },
        { 6, 0, kNt, L"Windows Vista" },
        { 6, 1, kNt, L"Windows 7" },
        { 6, 2, kNt, L"Windows 8" },
        { 6, 3, kNt, L"Windows 8.1" },
        { 6, 4, kNt, L"" },
        { 10, 0, kNt, L"Windows 10" },
        { 10, 5, kNt, L"Windows 10" },
        { 11, 0, kNt, L"Windows 11.0" },
        { 12, 3, kNt, L"Windows 12.3" },
        { 0, 0, kNt, L"Unknown OS" },
        { 3, 51, kNt, L"Unknown OS" },
        { 7, 0, kNt, L"Unknown OS" },
        { 9, 9, kNt, L"Unknown OS" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.major << "." << row.minor << " platform " << row.platform);
        EXPECT_EQ(row.name, CQlbInfos::OsNameFromVersion(Version(row.major, row.minor, row.platform)));
    }
}

// The info text is the OS name, a comma and the service-pack text, each part empty when there is
// none; 6.4 has no name, so only the comma remains.
TEST_F(QlbInfosOsNameTest, OsInfo)
{
    EXPECT_EQ(L"Windows 10,", CQlbInfos::OsInfoFromVersion(Version(10, 0, VER_PLATFORM_WIN32_NT)));
    EXPECT_EQ(L"Windows XP,Service Pack 3",
        CQlbInfos::OsInfoFromVersion(Version(5, 1, VER_PLATFORM_WIN32_NT, L"Service Pack 3")));
    EXPECT_EQ(L",", CQlbInfos::OsInfoFromVersion(Version(6, 4, VER_PLATFORM_WIN32_NT)));
}

TEST(QlbInfosTest, NumberedNamesNeedTheStringTable)
{
    // The test program has no string table of its own: numbered names are empty,
    // literal ones are not.
    OSVERSIONINFOW version = {};
    version.dwMajorVersion = 5;
    version.dwMinorVersion = 1;
    EXPECT_EQ(L"", CQlbInfos::OsNameFromVersion(version));
    // Only the major version changes; the minor stays 1, so this asks for 6.1.
    version.dwMajorVersion = 6;
    EXPECT_EQ(L"Windows 7", CQlbInfos::OsNameFromVersion(version));
}
