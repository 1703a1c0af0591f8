/*
 * Builds newest-first copies of the document's news and of the installed programs that have an
 * update. Both lists go through MoveNewest, a selection sort that keeps taking the newest
 * remaining item, so items dated before CSoftwareItem::DefaultFoundOnTime() are left out. The
 * returned lists hold copies made with CopyFrom, not the document's own items.
 */
#include "shell/doc/QlbBrowserDoc.h"

#include <algorithm>
#include <cstdint>

namespace {

// Index of the newest item: dates before the floor never qualify, and of
// equal dates the later item wins. -1 when none qualifies.
template <typename T, typename DateOf> int NewestIndex(const std::vector<T*>& items, DateOf dateOf)
{
    int64_t best = CSoftwareItem::DefaultFoundOnTime();
    int index = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        int64_t date = dateOf(*items[i]);
        if (date >= best) {
            best = date;
            index = static_cast<int>(i);
        }
    }
    return index;
}

// Moves the newest item of from to the end of to, at most `times` times.
template <typename T, typename DateOf>
void MoveNewest(std::vector<T*>& from, std::vector<T*>& to, size_t times, DateOf dateOf)
{
    for (size_t n = 0; n < times; ++n) {
        int index = NewestIndex(from, dateOf);
        // Stops once only items below the floor remain; they stay behind in from.
        if (index < 0)
            return;
        to.push_back(from[static_cast<size_t>(index)]);
        from.erase(from.begin() + index);
    }
}

const size_t kTopNewsCount = 5;

int64_t NewsDate(const CNewsItem& item) { return item.m_tDate; }
int64_t FoundOn(const CSoftwareItem& item) { return item.m_tFoundOn; }

} // namespace

std::unique_ptr<CNewsList> CQlbBrowserDoc::GetNewsList(int flags) const
{
    const std::wstring language = LanguageCode();
    std::vector<CNewsItem*> general;
    std::vector<CNewsItem*> programs;
    for (CNewsItem* item : m_News) {
        if (item == nullptr)
            continue;
        // Items without a culture pass in every language; the others pass only when they are in
        // the current language code.
        if (!item->GetCulture().empty() && !item->IsInLanguage(language))
            continue;
        // Product id 0 marks general news, which flag 0x2 drops; flag 0x1 drops program news.
        if (item->m_nProductId == 0) {
            if (!(flags & 0x2))
                general.push_back(item);
        } else if (!(flags & 0x1)) {
            programs.push_back(item);
        }
    }

    std::vector<CNewsItem*> chosen;
    // Flags 0x20 and 0x10 pick general and program news for a top part. Up to five of the newest
    // picked items come first. The unpicked kinds follow unsorted in stored order, general first.
    // Picked items past five, or below the floor, are dropped. Example: flag 0x20, general dates
    // 3, 7, 7 and one program item gives the second 7, then the first 7, then the 3, then the
    // program item.
    if (flags & 0x30) {
        std::vector<CNewsItem*> pool;
        std::vector<CNewsItem*> rest;
        for (CNewsItem* item : general)
            ((flags & 0x20) ? pool : rest).push_back(item);
        for (CNewsItem* item : programs)
            ((flags & 0x10) ? pool : rest).push_back(item);
        MoveNewest(pool, chosen, std::min(kTopNewsCount, pool.size()), NewsDate);
        chosen.insert(chosen.end(), rest.begin(), rest.end());
    } else {
        std::vector<CNewsItem*> all = general;
        all.insert(all.end(), programs.begin(), programs.end());
        // Without those flags every item is sorted newest first, and items below the floor are
        // dropped.
        MoveNewest(all, chosen, all.size(), NewsDate);
    }

    std::unique_ptr<CNewsList> result(new CNewsList);
    for (const CNewsItem* item : chosen) {
        std::unique_ptr<CNewsItem> copy(new CNewsItem);
        copy->CopyFrom(*item);
        result->Add(copy.release());
    }
    return result;
}

std::unique_ptr<CSoftwareList> CQlbBrowserDoc::GetUpdateList() const
{
    // Gives null, not an empty list, when there is no installed list.
    if (!m_pInstalled)
        return nullptr;
    std::vector<CSoftwareItem*> updates;
    for (CSoftwareItem* item : *m_pInstalled)
        if (item != nullptr && item->m_nUpdateAvail)
            updates.push_back(item);
    std::vector<CSoftwareItem*> chosen;
    MoveNewest(updates, chosen, updates.size(), FoundOn);

    std::unique_ptr<CSoftwareList> result(new CSoftwareList(true));
    for (CSoftwareItem* item : chosen) {
        std::unique_ptr<CSoftwareItem> copy(new CSoftwareItem);
        copy->CopyFrom(item);
        result->Add(copy.release());
    }
    return result;
}
