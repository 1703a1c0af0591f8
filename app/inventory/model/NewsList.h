#pragma once
// The news messages the program knows (an owning list of CNewsItem), and the
// news download that the command "Refresh news" runs on such a list.
//
// The download follows the worker pattern of Worker.h: StartRefresh copies
// the list for a worker thread that shares the list's ownership (so the list
// must be held by a std::shared_ptr). The worker drops the general news of
// its copy, asks the service for the current ones and appends them; on
// success the copy replaces the list's items on the owner window's thread
// right before WM_NEWS_RECEIVED (0, 0) is handled there. On failure it sends
// WM_REQUEST_FAILED (0, SServerUpdateResult* with status 5) and the list
// stays as it was; so does a run without the client's texts, at once.
// CancelRefresh (and a new list made for a window) cancels
// the run: it finishes its call, delivers nothing and leaves the list alone,
// so the owner may read the list at any time.
#include <windows.h>

#include <memory>

#include "inventory/model/NewsItem.h"
#include "inventory/model/OwningList.h"

class CNewsList : public COwningList<CNewsItem>, public std::enable_shared_from_this<CNewsList> {
public:
    CNewsList();
    // A list for a download that reports to owner; cancels a download that
    // still runs.
    explicit CNewsList(HWND owner);
    ~CNewsList() override;

    HWND GetOwner() const { return m_owner; }

    // Deletes every item.
    void Destroy();
    // Appends deep copies of every item to target.
    void CopyTo(CNewsList& target) const;
    // Replaces the own items by deep copies of the source's.
    void CopyFrom(const CNewsList& source);
    // Index of the first item with that news id; -1 when there is none or
    // the id is 0.
    int FindById(int newsId) const;
    // Removes and deletes the general items (product id 0).
    void RemoveGeneralNews();
    void RemoveByProduct(int productId);
    // Appends deep copies of items (the answer of a service call).
    void AppendCopies(const std::vector<std::unique_ptr<CNewsItem>>& items);

    // Starts the download on this list. FALSE when one is already running,
    // when the list is not held by a std::shared_ptr, or when the thread
    // cannot be started.
    BOOL StartRefresh();
    // The running download delivers nothing.
    void CancelRefresh();
    // The same for whichever list it runs on (shutdown).
    static void CancelRefreshes();
    static bool IsRefreshRunning();
    // Waits for download threads that still run (shutdown, after
    // CancelRefresh), dispatching what they send meanwhile; false on time-out.
    static bool JoinRefresh(DWORD timeoutMs);

private:
    HWND m_owner = nullptr;
};
