/*
 * Implements the news list's own operations on owned CNewsItem pointers: deep copies through
 * CNewsItem::CopyFrom, lookup by news id, and removal by product, each skipping null elements.
 */
#include "inventory/model/NewsList.h"

#include <algorithm>

#include "foundation/Log.h"

CNewsList::CNewsList()
    : COwningList<CNewsItem>(true)
{
}

CNewsList::~CNewsList()
{
    try {
        // Emptied here so that an exception is caught and logged; the base destructor then finds
        // nothing left to delete.
        DeleteAll();
    } catch (...) {
        GetAppLog().Write(LOG_ERR, L"CNewsList", L"RemoveAll failure");
    }
}

void CNewsList::Destroy() { DeleteAll(); }

void CNewsList::CopyTo(CNewsList& target) const
{
    for (const CNewsItem* item : *this) {
        if (item == nullptr)
            continue;
        std::unique_ptr<CNewsItem> copy(new CNewsItem);
        copy->CopyFrom(*item);
        target.Add(copy.release());
    }
}

void CNewsList::CopyFrom(const CNewsList& source)
{
    if (&source == this)
        return;
    // The self check above is needed because deleting first would destroy the source's items
    // before they are copied.
    DeleteAll();
    source.CopyTo(*this);
}

int CNewsList::FindById(int newsId) const
{
    if (newsId == 0)
        return -1;
    for (size_t i = 0; i < GetCount(); ++i) {
        const CNewsItem* item = GetAt(i);
        if (item != nullptr && item->m_nNewsId == newsId)
            return static_cast<int>(i);
    }
    return -1;
}

void CNewsList::RemoveGeneralNews() { RemoveByProduct(0); }

void CNewsList::RemoveByProduct(int productId)
{
    // Walks backwards so that removing index i shifts only elements already visited; with three
    // matching items, removing index 2 leaves 0 and 1 where they are.
    for (size_t i = GetCount(); i-- > 0;) {
        const CNewsItem* item = GetAt(i);
        if (item != nullptr && item->m_nProductId == productId)
            delete RemoveAt(i);
    }
}

void CNewsList::AppendCopies(const std::vector<std::unique_ptr<CNewsItem>>& items)
{
    for (const std::unique_ptr<CNewsItem>& item : items) {
        if (!item)
            continue;
        std::unique_ptr<CNewsItem> copy(new CNewsItem);
        copy->CopyFrom(*item);
        Add(copy.release());
    }
}
