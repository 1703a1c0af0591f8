/*
 * Tests LoadResourceDll, which looks for a resource library, checks its version and loads it, and
 * tests the packed-version helpers. CCapturedBoxes sends every application message box into a list
 * for the lifetime of one object and restores the previous sink when destroyed, so each test can
 * assert on the text, caption and style shown. Fixture libraries sit in per-case folders under the
 * test program's folder: ok, new, nover and missing or absent ones.
 */
#include "foundation/MessageSink.h"
#include "foundation/QlbHelper.h"
#include "foundation/RegKey.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SShownBox {
    std::wstring text;
    std::wstring caption;
    UINT type;
};

// Captures the message boxes of one test instead of showing them.
class CCapturedBoxes {
public:
    CCapturedBoxes()
    {
        // Each box is recorded and answered with IDOK, so nothing waits for a user. The sink that
        // was in place before is kept so it can be restored.
        m_previous = SetAppMessageBoxSink([this](const std::wstring& text, const std::wstring& caption, UINT type) {
            m_boxes.push_back({ text, caption, type });
            return IDOK;
        });
    }
    // Restoring in the destructor matters because the refusal test creates a fresh capture for
    // each row and another one after the loop.
    ~CCapturedBoxes() { SetAppMessageBoxSink(m_previous); }

    const std::vector<SShownBox>& Boxes() const { return m_boxes; }

private:
    MessageBoxSink m_previous;
    std::vector<SShownBox> m_boxes;
};

// This packs to 0x0F0007AA: 15 in the top byte, minor 0, and build 1962 = 0x7AA in the low word.
// The revision is kept apart, which is why a fixture with revision 7 still matches.
const SPackedVersion kRequired = MakePackedVersion(15, 0, 1962, 0);
const wchar_t kCaption[] = L"Quellbrook";

std::wstring Fixture(const wchar_t* folder)
{
    return TestProgramFolder() + L"\\fixtures\\helper\\" + folder + L"\\qlbfixture.dll";
}

// A library loaded as data still gives its resources.
bool HasVersionResource(HMODULE library)
{
    // Looks up resource type 16, RT_VERSION, with ID 1. A non-null result shows the module's
    // resources are reachable.
    return FindResourceW(library, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16)) != nullptr;
}

} // namespace

TEST(LoadResourceDllTest, AcceptsTheRequiredVersionWhateverTheRevision)
{
    CCapturedBoxes boxes;
    SPackedVersion found;
    std::wstring path;
    const std::wstring fixture = Fixture(L"ok");
    HMODULE library
        = LoadResourceDll(nullptr, L"qlbfixture.dll", nullptr, &kRequired, fixture.c_str(), kCaption, &found, &path);
    ASSERT_NE(nullptr, library);
    EXPECT_TRUE(HasVersionResource(library));
    FreeLibrary(library);
    EXPECT_EQ(fixture, path);
    // found carries the packed version and the revision 7 separately.
    EXPECT_EQ(0x0F0007AAu, found.m_dwVersion);
    EXPECT_EQ(7u, found.m_dwRevision);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(LoadResourceDllTest, RefusalsShowTheirMessage)
{
    struct Row {
        std::wstring fallback;
        const wchar_t* library;
        std::wstring message;
    };
    const std::wstring newer = Fixture(L"new");
    const std::wstring noVersion = Fixture(L"nover");
    // A newer library names both versions and its path. A library without a version resource names
    // its path. One that cannot be loaded names only its file name.
    const Row rows[] = {
        { newer, L"qlbfixture.dll",
            L"The version of resource DLL is not compatible (15.0.1963.0, required is 15.0.1962.0).\n\n" + newer },
        { noVersion, L"qlbfixture.dll", L"Failed querying revision of resource DLL:\n\n" + noVersion },
        { TestProgramFolder() + L"\\fixtures\\helper\\none\\qlbmissing.dll", L"qlbmissing.dll",
            L"Resource DLL qlbmissing.dll could not be loaded." },
        // Never through the search path: a relative candidate is not tried.
        { L"fixtures\\helper\\ok\\qlbfixture.dll", L"qlbfixture.dll",
            L"Resource DLL qlbfixture.dll could not be loaded." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.fallback));
        CCapturedBoxes boxes;
        std::wstring path;
        HMODULE library = LoadResourceDll(
            nullptr, row.library, nullptr, &kRequired, row.fallback.c_str(), kCaption, nullptr, &path);
        EXPECT_EQ(nullptr, library);
        // Each refusal shows exactly one box, with the caller's caption and MB_OK | MB_ICONERROR.
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ(row.message, boxes.Boxes()[0].text);
        EXPECT_EQ(kCaption, boxes.Boxes()[0].caption);
        EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), boxes.Boxes()[0].type);
    }

    // The version found is handed out also when it does not match.
    CCapturedBoxes boxes;
    SPackedVersion found;
    EXPECT_EQ(nullptr,
        LoadResourceDll(nullptr, L"qlbfixture.dll", nullptr, &kRequired, newer.c_str(), kCaption, &found, nullptr));
    EXPECT_EQ(L"15.0.1963.0", FormatPackedVersion(found));
}

TEST(LoadResourceDllTest, MissingArgumentsFailSilently)
{
    CCapturedBoxes boxes;
    const std::wstring fixture = Fixture(L"ok");
    // An 81-character caption, a null library name, a null required version and a null caption
    // each return null with no box shown. The 80-character caption below is accepted.
    const std::wstring caption81(81, L'c');
    EXPECT_EQ(nullptr,
        LoadResourceDll(
            nullptr, L"qlbfixture.dll", nullptr, &kRequired, fixture.c_str(), caption81.c_str(), nullptr, nullptr));
    EXPECT_EQ(
        nullptr, LoadResourceDll(nullptr, nullptr, nullptr, &kRequired, fixture.c_str(), kCaption, nullptr, nullptr));
    EXPECT_EQ(nullptr,
        LoadResourceDll(nullptr, L"qlbfixture.dll", nullptr, nullptr, fixture.c_str(), kCaption, nullptr, nullptr));
    EXPECT_EQ(nullptr,
        LoadResourceDll(nullptr, L"qlbfixture.dll", nullptr, &kRequired, fixture.c_str(), nullptr, nullptr, nullptr));
    EXPECT_TRUE(boxes.Boxes().empty());

    const std::wstring caption80(80, L'c');
    HMODULE library = LoadResourceDll(
        nullptr, L"qlbfixture.dll", nullptr, &kRequired, fixture.c_str(), caption80.c_str(), nullptr, nullptr);
    EXPECT_NE(nullptr, library);
    FreeLibrary(library);
}

TEST(LoadResourceDllTest, SearchOrder)
{
    CCapturedBoxes boxes;
    const std::wstring newer = Fixture(L"new");

    // The program's own folder comes before the fallback.
    std::wstring path;
    // The library next to the test program loads even though the fallback points to the new
    // fixture, which would be refused.
    HMODULE library = LoadResourceDll(
        nullptr, L"qlbhelperbeside.dll", nullptr, &kRequired, newer.c_str(), kCaption, nullptr, &path);
    ASSERT_NE(nullptr, library);
    FreeLibrary(library);
    EXPECT_EQ(TestProgramFolder() + L"\\qlbhelperbeside.dll", path);

    // Then the folder registered under App Paths (a trailing backslash is added).
    CScopedRegistryOverride machine(HKEY_LOCAL_MACHINE);
    CRegKey appPaths;
    ASSERT_EQ(ERROR_SUCCESS,
        appPaths.Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\QlbFixture.exe",
            KEY_READ | KEY_WRITE | KEY_WOW64_32KEY));
    ASSERT_EQ(ERROR_SUCCESS, appPaths.SetString(L"Path", TestProgramFolder() + L"\\fixtures\\helper\\ok"));
    library = LoadResourceDll(
        nullptr, L"qlbfixture.dll", L"QlbFixture.exe", &kRequired, newer.c_str(), kCaption, nullptr, &path);
    ASSERT_NE(nullptr, library);
    FreeLibrary(library);
    EXPECT_EQ(Fixture(L"ok"), path);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(PackedVersionTest, PackAndFormat)
{
    struct Row {
        DWORD major, minor, build, revision;
        DWORD packed;
        const wchar_t* text;
    };
    // Major and minor keep their low 8 bits and build keeps its low 16. For example, 0x1FF → 0xFF,
    // 0x1AB → 0xAB and 0x12345 → 0x2345 = 9029, packed as 0xFFAB2345. The revision is stored
    // whole.
    const Row rows[] = {
        { 15, 0, 1962, 0, 0x0F0007AA, L"15.0.1962.0" },
        { 15, 0, 1962, 7, 0x0F0007AA, L"15.0.1962.7" },
        { 1, 2, 3, 4, 0x01020003, L"1.2.3.4" },
        { 0x1FF, 0x1AB, 0x12345, 9, 0xFFAB2345, L"255.171.9029.9" }, // each part cut to its width
        { 0, 0, 0, 65535, 0, L"0.0.0.65535" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        const SPackedVersion version = MakePackedVersion(row.major, row.minor, row.build, row.revision);
        EXPECT_EQ(row.packed, version.m_dwVersion);
        EXPECT_EQ(row.revision, version.m_dwRevision);
        EXPECT_EQ(std::wstring(row.text), FormatPackedVersion(version));
    }
}

TEST(PackedVersionTest, ReadsVersionResources)
{
    SPackedVersion version;
    ASSERT_EQ(S_OK, GetFileVersionPacked(Fixture(L"ok"), version));
    EXPECT_EQ(L"15.0.1962.7", FormatPackedVersion(version));
    // File and product versions are read from different fields: the ok fixture's product version
    // is 2.1.0.3.
    ASSERT_EQ(S_OK, GetProductVersionPacked(Fixture(L"ok"), version));
    EXPECT_EQ(L"2.1.0.3", FormatPackedVersion(version));

    SPackedVersion untouched = MakePackedVersion(9, 9, 9, 9);
    EXPECT_EQ(E_UNEXPECTED, GetFileVersionPacked(Fixture(L"nover"), untouched));
    EXPECT_EQ(E_UNEXPECTED, GetProductVersionPacked(Fixture(L"missing"), untouched));
    EXPECT_EQ(L"9.9.9.9", FormatPackedVersion(untouched));
}
