// Link records and news ids of a program item.
#include "inventory/model/SoftwareItem.h"

namespace {

// Copies the record only when index lies in 0..size-1. A negative index is rejected before the
// cast to size_t, where it would wrap to a huge value. On FALSE the out parameter keeps what it
// held.
template <typename T> BOOL CopyOut(const std::vector<T>& records, int index, T& record)
{
    if (index < 0 || static_cast<size_t>(index) >= records.size())
        return FALSE;
    record = records[static_cast<size_t>(index)];
    return TRUE;
}

template <typename T> std::wstring UrlAt(const std::vector<T>& records, size_t index)
{
    return index < records.size() ? records[index].m_sUrl : std::wstring();
}

} // namespace

// A record without a URL is dropped, so the indexes passed to the getters count only records that
// have one; the download and buy adders do the same.
void CSoftwareItem::AddInfoInfo(const SInfoInfos& info)
{
    if (!info.m_sUrl.empty())
        m_InfoLinks.push_back(info);
}

void CSoftwareItem::AddDownloadInfo(const SDownloadInfos& info)
{
    if (!info.m_sUrl.empty())
        m_DownloadLinks.push_back(info);
}

void CSoftwareItem::AddBuyInfo(const SBuyInfos& info)
{
    if (!info.m_sUrl.empty())
        m_BuyLinks.push_back(info);
}

void CSoftwareItem::ClearLinks()
{
    m_InfoLinks.clear();
    m_DownloadLinks.clear();
    m_BuyLinks.clear();
}

BOOL CSoftwareItem::GetInfoInfo(int index, SInfoInfos& info) const { return CopyOut(m_InfoLinks, index, info); }

BOOL CSoftwareItem::GetDownloadInfo(int index, SDownloadInfos& info) const
{
    return CopyOut(m_DownloadLinks, index, info);
}

BOOL CSoftwareItem::GetBuyInfo(int index, SBuyInfos& info) const { return CopyOut(m_BuyLinks, index, info); }

std::wstring CSoftwareItem::GetInfoUrl() const { return UrlAt(m_InfoLinks, 0); }

std::wstring CSoftwareItem::GetDownloadUrl() const { return UrlAt(m_DownloadLinks, 0); }

std::wstring CSoftwareItem::GetBuyUrl() const { return UrlAt(m_BuyLinks, 0); }

// The second download record, if any; GetDownloadUrl reads the first. With a single record this
// returns an empty string.
std::wstring CSoftwareItem::GetDirectDownloadUrl() const { return UrlAt(m_DownloadLinks, 1); }

double CSoftwareItem::GetDownloadSize() const
{
    return m_DownloadLinks.empty() ? 0.0 : m_DownloadLinks.front().m_dSize;
}

// Swapping with an empty vector also frees the storage, which clear() alone would keep.
void CSoftwareItem::ClearNewsIds() { std::vector<unsigned>().swap(m_NewsIds); }

// Any index out of range, including a negative one, gives 0.
unsigned CSoftwareItem::GetNewsId(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_NewsIds.size())
        return 0;
    return m_NewsIds[static_cast<size_t>(index)];
}
