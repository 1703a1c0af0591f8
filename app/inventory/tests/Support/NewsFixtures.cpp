/*
 * Builds heap-allocated news items for tests and collects a news list's titles in the order the
 * list iterates them.
 */
#include "NewsFixtures.h"

CNewsItem* MakeNews(int id, int productId, const std::wstring& title)
{
    CNewsItem* item = new CNewsItem;
    item->m_nNewsId = id;
    item->m_nProductId = productId;
    item->SetTitle(title);
    return item;
}

std::vector<std::wstring> Titles(const CNewsList& list)
{
    std::vector<std::wstring> titles;
    for (const CNewsItem* item : list)
        titles.push_back(item->GetTitle());
    return titles;
}
