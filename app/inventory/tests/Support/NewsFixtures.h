#pragma once
// Small news items for the tests of the news list and its download.
#include <string>
#include <vector>

#include "inventory/model/NewsList.h"

// A new item (the caller or the list it is added to owns it).
CNewsItem* MakeNews(int id, int productId, const std::wstring& title);
// The titles in list order.
std::vector<std::wstring> Titles(const CNewsList& list);
