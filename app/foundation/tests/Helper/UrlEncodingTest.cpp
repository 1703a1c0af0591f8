/*
 * Checks UrlEncodeParam and PercentEncodeChar against a table of name/value pairs. It also checks
 * ResolvePersonalPath against paths relative to the user's Documents folder, against absolute
 * paths, and against its effect on the current directory.
 */
#include "foundation/PersonalPath.h"
#include "foundation/UrlEncoding.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <direct.h>

TEST(UrlEncodingTest, UrlEncodeParam)
{
    struct Row {
        const wchar_t* name;
        std::wstring value;
        const wchar_t* encoded;
    };
    const Row rows[] = {
        { L"q", L"A+B & Co.", L"q=A%2BB+%26+Co%2E" }, { L"n", L"M\u00fcller", L"n=M%C3%BCller" }, { L"n", L"", L"" },
        { L"", L"value", L"" }, { L"n", L"-._~/", L"n=%2D%2E_~%2F" },
        { L"n", L"!\"#$%&'()*,", L"n=%21%22%23%24%25%26%27%28%29%2A%2C" }, { L"n", L":;<=>?", L"n=%3A%3B%3C%3D%3E%3F" },
        { L"n", L"@[\\]^`{|}", L"n=@[\\]^`{|}" },
        { L"n", L"a\rb\x7f\xa0", L"n=a\rb\x7f\xa0" }, // control characters and 0x7F-0xA0 are copied
        { L"n", L"\xa1\u20ac", L"n=%C2%A1%E2%82%AC" },
        { L"n", L"\U0001F600", L"n=%F0%9F%98%80" }, // a surrogate pair is one character
        { L"n", std::wstring(1, static_cast<wchar_t>(0xD83D)) + L"x", L"n=%EF%BF%BDx" }, // a lone half
        { L"Name Here", L"a b", L"Name Here=a+b" }, // the name is copied as it is
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.value));
        EXPECT_EQ(std::wstring(row.encoded), UrlEncodeParam(row.name, row.value));
    }
    // PercentEncodeChar encodes even a plain letter. A lone low surrogate, 0xDE00, becomes the
    // UTF-8 bytes of U+FFFD.
    EXPECT_EQ(L"%41", PercentEncodeChar(L'A'));
    EXPECT_EQ(L"%C3%BC", PercentEncodeChar(0xFC));
    EXPECT_EQ(L"%EF%BF%BD", PercentEncodeChar(0xDE00));
}

TEST(PersonalPathTest, ResolvePersonalPath)
{
    wchar_t documents[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE));
    const std::wstring docs = documents;
    // The expected result for ..\\x.qpl is Documents with its last component removed.
    const std::wstring parent = docs.substr(0, docs.rfind(L'\\'));
    wchar_t saved[MAX_PATH] = {};
    // The current directory is saved here and restored at the end, because the resolver leaves
    // Documents as the current directory.
    ASSERT_NE(nullptr, _wgetcwd(saved, MAX_PATH));

    struct Row {
        const wchar_t* path;
        std::wstring full;
    };
    const Row rows[] = {
        { L"lists\\a.qpl", docs + L"\\lists\\a.qpl" },
        { L"D:\\x.qpl", L"D:\\x.qpl" },
        { L"D:\\dir\\..\\x.qpl", L"D:\\x.qpl" },
        { L"..\\x.qpl", parent + L"\\x.qpl" },
        { L"a.qpl", docs + L"\\a.qpl" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.path)));
        std::wstring full;
        const CQlbResult result = ResolvePersonalPath(row.path, full);
        EXPECT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
        EXPECT_EQ(0, _wcsicmp(row.full.c_str(), full.c_str())) << testing::PrintToString(full);
    }
    // Documents stays the current directory, for the file dialogs that follow.
    wchar_t current[MAX_PATH] = {};
    ASSERT_NE(nullptr, _wgetcwd(current, MAX_PATH));
    EXPECT_EQ(0, _wcsicmp(documents, current));

    std::wstring untouched = L"untouched";
    // An empty path fails with code 1 and a message containing "Helper(" and ") - FullPath", and
    // it leaves the output string unchanged.
    const CQlbResult empty = ResolvePersonalPath(L"", untouched);
    EXPECT_FALSE(empty.m_bOk);
    EXPECT_EQ(1, empty.m_nCode);
    EXPECT_NE(std::wstring::npos, empty.GetText().find(L"Helper("));
    EXPECT_NE(std::wstring::npos, empty.GetText().find(L") - FullPath"));
    EXPECT_EQ(L"untouched", untouched);

    _wchdir(saved);
}
