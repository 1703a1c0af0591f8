/*
 * A fake view document serves copies of its news and of its programs with updates, and finds
 * program lists by address. A recording frame turns each callback into one text line, such as
 * "GetPrice key 12", and Take hands these lines over and clears them.
 */
#include "RecordingFrame.h"

std::unique_ptr<CNewsList> CFakeViewDocument::GetNewsList(int flags) const
{
    // The flags of every call are recorded even though the returned copy ignores them.
    m_newsFlags.push_back(flags);
    auto list = std::make_unique<CNewsList>();
    m_news.CopyTo(*list);
    return list;
}

std::unique_ptr<CSoftwareList> CFakeViewDocument::GetUpdateList() const
{
    // Without an installed list, this returns null, just as GetProgramList does for a null import.
    if (!m_bHasInstalled)
        return nullptr;
    auto list = std::make_unique<CSoftwareList>();
    // Copies only the items with an update available, each into a new item.
    for (CSoftwareItem* item : m_installed) {
        if (item->m_nUpdateAvail == 0)
            continue;
        auto copy = new CSoftwareItem;
        copy->CopyFrom(item);
        list->Add(copy);
    }
    return list;
}

CSoftwareList* CFakeViewDocument::GetProgramList(const CSoftwareList* import)
{
    // A null import means the installed list. Any other pointer must be one of m_imports, matched
    // by address, not by content.
    if (import == nullptr)
        return m_bHasInstalled ? &m_installed : nullptr;
    for (CSoftwareList* list : m_imports) {
        if (list == import)
            return list;
    }
    return nullptr;
}

void CFakeViewDocument::SetIncludeInSearch(const std::wstring& key, bool included)
{
    // Searches the imports and the installed list. Every item whose key matches exactly changes,
    // in every list.
    std::vector<CSoftwareList*> lists = m_imports;
    lists.push_back(&m_installed);
    for (CSoftwareList* list : lists) {
        for (CSoftwareItem* item : *list) {
            if (item->GetRegKey() == key)
                item->m_nIncluded = included ? 1 : 0;
        }
    }
}

void CFakeViewDocument::RemoveZombieEntry(const std::wstring& fullKeyPath, bool is64BitView)
{
    for (size_t i = 0; i < m_zombies.GetCount(); ++i) {
        CZombieItem* item = m_zombies.GetAt(i);
        // The 64-bit flag is compared as a bool. Only the first match is removed, and it is
        // deleted.
        if (item->GetFullKeyPath() == fullKeyPath && (item->m_n64BitView != 0) == is64BitView) {
            delete m_zombies.RemoveAt(i);
            return;
        }
    }
}

BOOL CRecordingFrame::OpenURL(const std::wstring& address)
{
    Record(L"OpenURL " + address);
    // Any non-empty address counts as opened, while OpenNews below always reports failure.
    return !address.empty();
}

BOOL CRecordingFrame::OpenNews(int newsId)
{
    Record(L"OpenNews " + std::to_wstring(newsId));
    return FALSE;
}

void CRecordingFrame::RatingChange(const std::wstring& key, int previous, int current)
{
    Record(L"RatingChange " + key + L" " + std::to_wstring(previous) + L" " + std::to_wstring(current));
}

void CRecordingFrame::GetPrice(const std::wstring& key, int linkId)
{
    Record(L"GetPrice " + key + L" " + std::to_wstring(linkId));
}

void CRecordingFrame::SaveNotes(const std::wstring& key, const std::wstring& text)
{
    Record(L"SaveNotes " + key + L" " + text);
}

void CRecordingFrame::ChangeRating(const std::wstring& key, int previous, int current, bool updateDetails)
{
    // For example, this records "ChangeRating key 2 4 1" when updateDetails is true.
    Record(L"ChangeRating " + key + L" " + std::to_wstring(previous) + L" " + std::to_wstring(current)
        + (updateDetails ? L" 1" : L" 0"));
}

void CRecordingFrame::RefreshIncludeCheck(const std::wstring& key, bool included)
{
    Record(L"RefreshIncludeCheck " + key + (included ? L" 1" : L" 0"));
}

BOOL CRecordingFrame::GetLastScanTime(std::wstring& text)
{
    // With no scan time set, this returns FALSE and leaves text unchanged.
    if (m_sLastScan.empty())
        return FALSE;
    text = m_sLastScan;
    return TRUE;
}

std::vector<std::wstring> CRecordingFrame::Take()
{
    std::vector<std::wstring> calls;
    // The swap leaves m_calls empty, so the next Take returns only later calls.
    calls.swap(m_calls);
    return calls;
}
