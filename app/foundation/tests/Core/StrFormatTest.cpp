/*
 * Checks FormatW, whose %s takes a wide string and whose buffer grows past 5000 characters. Also
 * checks the ToUtf8 and FromUtf8 round trip, including a character beyond the 16-bit range that
 * needs a surrogate pair and four UTF-8 bytes.
 */
#include "foundation/StrFormat.h"

#include <gtest/gtest.h>

TEST(StrFormatTest, PercentSIsWide)
{
    EXPECT_EQ(L"a wide text 42", FormatW(L"%s %i", L"a wide text", 42));
    EXPECT_EQ(L"[08e4c] ", FormatW(L"[08%x] ", 0xe4c));
    EXPECT_EQ(L"5             |", FormatW(L"%-14i|", 5));
}

TEST(StrFormatTest, LongTextGrowsTheBuffer)
{
    std::wstring longText(5000, L'x');
    EXPECT_EQ(longText + L"!", FormatW(L"%s!", longText.c_str()));
}

TEST(StrFormatTest, Utf8RoundTrip)
{
    const std::wstring text = L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600";
    const std::string utf8 = ToUtf8(text);
    EXPECT_EQ("Gr\xC3\xBC\xC3\x9F"
              "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
        utf8);
    EXPECT_EQ(text, FromUtf8(utf8));
    EXPECT_EQ(L"", FromUtf8(std::string()));
}
