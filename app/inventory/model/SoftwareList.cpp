/*
 * Counts, looks up and ranks the programs held in a list of CSoftwareItem pointers, skipping null
 * entries throughout. The three counters share one filter, an included item that is optionally not
 * a system program, and narrow it by an available update and then by security level.
 * AssignSortRanks writes each item's name rank and publisher rank into the item itself, so a view
 * can order by those fields while the list keeps its own order.
 */
#include "inventory/model/SoftwareList.h"

#include <algorithm>
#include <cwctype>
#include <numeric>

namespace {

// Upper-cases one code unit at a time with towupper, so the keys compare without regard to case.
std::wstring UpperCased(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towupper(c));
    return text;
}

// Rank = index in the list stably ordered by key. Inserting each item before
// the first greater one gives exactly this order; each key is upper-cased once.
template <typename GetText, typename SetRank>
void Rank(const std::vector<CSoftwareItem*>& items, GetText getText, SetRank setRank)
{
    std::vector<std::wstring> keys;
    keys.reserve(items.size());
    for (CSoftwareItem* item : items)
        keys.push_back(UpperCased(getText(item)));
    // Sorting indexes rather than items leaves the list untouched. Example: keys "b", "A", "a"
    // upper-case to B, A, A; the stable sort gives order 1, 2, 0, so item 1 gets rank 0, item 2
    // rank 1 and item 0 rank 2.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    for (size_t rank = 0; rank < order.size(); ++rank)
        setRank(items[order[rank]], static_cast<int>(rank));
}

} // namespace

CSoftwareList::CSoftwareList(bool ownsItems, const std::wstring& title)
    : COwningList(ownsItems)
    , m_sTitle(title)
{
}

int CSoftwareList::CountIncluded(BOOL skipSystem) const
{
    int count = 0;
    for (CSoftwareItem* item : *this) {
        if (item != nullptr && item->m_nIncluded && !(skipSystem && item->m_nSystemProgram))
            ++count;
    }
    return count;
}

int CSoftwareList::CountUpdates(BOOL skipSystem) const
{
    int count = 0;
    for (CSoftwareItem* item : *this) {
        if (item != nullptr && item->m_nIncluded && item->m_nUpdateAvail && !(skipSystem && item->m_nSystemProgram))
            ++count;
    }
    return count;
}

int CSoftwareList::CountImportantUpdates(BOOL skipSystem) const
{
    int count = 0;
    for (CSoftwareItem* item : *this) {
        if (item != nullptr && item->m_nIncluded && item->m_nUpdateAvail && item->m_nSecurity >= 3
            && item->m_nSecurity <= 5 && !(skipSystem && item->m_nSystemProgram))
            ++count;
    }
    return count;
}

BOOL CSoftwareList::ContainsName(const std::wstring& keyName) const
{
    for (CSoftwareItem* item : *this) {
        if (item != nullptr && item->GetRegKey() == keyName)
            return TRUE;
    }
    return FALSE;
}

void CSoftwareList::AssignSortRanks()
{
    // Null entries are left out first, so the ranks run from 0 to the number of non-null items
    // minus one.
    std::vector<CSoftwareItem*> items;
    for (CSoftwareItem* item : *this) {
        if (item != nullptr)
            items.push_back(item);
    }
    Rank(
        items, [](CSoftwareItem* item) { return item->GetDisplayName(); },
        [](CSoftwareItem* item, int rank) { item->m_nNameRank = rank; });
    Rank(
        items, [](CSoftwareItem* item) { return item->GetPublisher(); },
        [](CSoftwareItem* item, int rank) { item->m_nPublisherRank = rank; });
}
