/*
 * Checks CNewsList and CNewsItem: id lookup, removing general news or the news of one product,
 * deep copies, date formatting in local time, and matching a culture against a language code.
 * MakeNews (id, product id, title) and Titles come from the shared fixtures.
 */
#include "NewsFixtures.h"
#include "inventory/model/NewsList.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(NewsListTest, FindByIdTakesTheFirstAndNeverMatchesZero)
{
    CNewsList list;
    list.Add(MakeNews(0, 0, L"zero"));
    list.Add(MakeNews(5, 0, L"first five"));
    list.Add(MakeNews(5, 3, L"second five"));
    // Of two items with id 5 the first (index 1) is returned, and id 0 is never found even though
    // an item carries it.
    EXPECT_EQ(1, list.FindById(5));
    EXPECT_EQ(-1, list.FindById(0));
    EXPECT_EQ(-1, list.FindById(6));
}

TEST(NewsListTest, RemoveGeneralAndByProduct)
{
    CNewsList list;
    list.Add(MakeNews(1, 0, L"g1"));
    list.Add(MakeNews(2, 7, L"p7"));
    list.Add(MakeNews(3, 0, L"g2"));
    list.Add(MakeNews(4, 8, L"p8"));
    list.Add(MakeNews(5, 7, L"p7b"));
    // Removal keeps the remaining items in order; general news are the ones with product id 0.
    list.RemoveByProduct(7);
    EXPECT_EQ((std::vector<std::wstring> { L"g1", L"g2", L"p8" }), Titles(list));
    list.RemoveGeneralNews();
    EXPECT_EQ((std::vector<std::wstring> { L"p8" }), Titles(list));
}

TEST(NewsListTest, CopiesAreDeepAndCopyFromReplaces)
{
    CNewsList source;
    source.Add(MakeNews(1, 0, L"one"));
    source.Add(MakeNews(2, 4, L"two"));
    source.GetAt(1)->m_bRead = 1;
    // A date that needs more than 32 bits shows whether a copy loses its high part.
    source.GetAt(1)->m_tDate = 0x100000001LL;

    CNewsList target;
    target.Add(MakeNews(9, 0, L"old"));
    target.CopyFrom(source);
    ASSERT_EQ((std::vector<std::wstring> { L"one", L"two" }), Titles(target));
    EXPECT_NE(source.GetAt(0), target.GetAt(0));
    EXPECT_EQ(1, target.GetAt(1)->m_bRead);
    EXPECT_EQ(0x100000001LL, target.GetAt(1)->m_tDate);
    source.GetAt(0)->SetTitle(L"changed");
    EXPECT_EQ(L"one", target.GetAt(0)->GetTitle());

    // CopyTo appends to the target instead of replacing its contents, giving 2 + 2 items.
    source.CopyTo(target); // appends
    EXPECT_EQ(4u, target.GetCount());
}

TEST(NewsListTest, FormatDateShowsTheLocalDay)
{
    // The test program runs with the host's TZ=Europe/Berlin (one hour east
    // of UTC in winter): 31 December 2023 23:30 UTC is 1 January there.
    CNewsItem item;
    item.m_tDate = 1704065400;
    EXPECT_EQ(L"2024-01-01 00:30", item.FormatDate(L"%Y-%m-%d %H:%M"));
    // A time that the local-time conversion rejects formats as empty text.
    item.m_tDate = -1000000000000LL; // before what the C runtime converts
    EXPECT_EQ(L"", item.FormatDate(L"%Y-%m-%d"));
}

// The application's language code names a locale ("en-us"), the service's
// cultures may name a locale in another case ("en-US") or a language alone.
TEST(NewsItemTest, IsInTheLanguageOfItsLocaleOrOfItsLanguageAlone)
{
    const struct {
        const wchar_t* culture;
        const wchar_t* code;
        bool in;
    } rows[] = {
        { L"en-US", L"en-us", true },
        { L"en", L"en-us", true },
        { L"EN", L"en-us", true },
        { L"en-US", L"en", true },
        { L"en", L"en", true },
        { L"en-GB", L"en-us", false },
        { L"de", L"en-us", false },
        { L"de-DE", L"en", false },
        { L"e", L"en", false },
        { L"", L"en-us", false },
        { L"", L"", true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.culture) + L" / " + row.code));
        CNewsItem item;
        item.SetCulture(row.culture);
        EXPECT_EQ(row.in, item.IsInLanguage(row.code));
    }
}
