#include "inventory/connection/SoapCon.h"

#include <gtest/gtest.h>

// Everything XML 1.0 does not allow is dropped: one such character would make
// the service refuse the whole request.
TEST(TextConversionTest, WideToUtf8KeepsOnlyWhatXmlAllows)
{
    struct Row {
        std::wstring in;
        std::string out;
    };
    const wchar_t high = 0xD800;
    const wchar_t low = 0xDC00;
    const Row rows[] = {
        { L"", "" }, { L"plain", "plain" }, { L"a\fb\tc", "ab\tc" }, // form feed dropped, tab kept
        { L"l1\r\nl2", "l1\r\nl2" }, // CR LF kept
        { std::wstring(L"x\0y", 3), "xy" }, // NUL dropped, not a cut
        { L"\x01\x08\x0B\x0C\x0E\x1F", "" }, // every dropped class
        { L"\x7F\x80", "\x7F\xC2\x80" }, // not control characters here
        { L"T\u00E4st <&> \u20AC", "T\xC3\xA4st <&> \xE2\x82\xAC" },
        { L"\U0001F600", "\xF0\x9F\x98\x80" }, // a surrogate pair is one character
        { L"a\xFFFE"
          L"b\xFFFF"
          L"c",
            "abc" }, // not characters
        { L"\xFFFD\xFFFC\xE000\xD7FF", "\xEF\xBF\xBD\xEF\xBF\xBC\xEE\x80\x80\xED\x9F\xBF" }, // their neighbours are
        { std::wstring(L"a") + high + L"b" + low + L"c" + high, "abc" }, // halves without their partner
        { std::wstring(1, low) + high + L"\U0001F600" + high, "\xF0\x9F\x98\x80" }, // a pair among lone halves
        { std::wstring(L"x") + high + high + low, "x\xF0\x90\x80\x80" }, // the second high half starts the pair
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.out));
        EXPECT_EQ(row.out, CSoapCon::WideToUtf8(row.in));
    }
}

TEST(TextConversionTest, Utf8ToWideLeavesTheOutputAloneForEmptyInput)
{
    std::wstring out = L"kept";
    EXPECT_FALSE(CSoapCon::Utf8ToWide(static_cast<const char*>(nullptr), out));
    EXPECT_FALSE(CSoapCon::Utf8ToWide("", out));
    EXPECT_FALSE(CSoapCon::Utf8ToWide(static_cast<const std::string*>(nullptr), out));
    std::string empty;
    EXPECT_FALSE(CSoapCon::Utf8ToWide(&empty, out));
    EXPECT_EQ(L"kept", out);

    EXPECT_TRUE(CSoapCon::Utf8ToWide("T\xC3\xA4st\f", out));
    EXPECT_EQ(L"T\u00E4st\f", out); // the way in filters nothing
    std::string text = "\xE2\x82\xAC";
    EXPECT_TRUE(CSoapCon::Utf8ToWide(&text, out));
    EXPECT_EQ(L"\u20AC", out);
}
