#include "shell/frame/MainFrame.h"

#include <cwctype>

#include "foundation/Log.h"
#include "inventory/jobs/RatingQueue.h"
#include "kit/app/Hooks.h"
#include "shell/doc/QlbBrowserDoc.h"

namespace {

// An absolute web address; anything else (a path, a share, another scheme)
// could start a program.
bool IsWebAddress(const std::wstring& address)
{
    std::wstring lower;
    for (wchar_t c : address.substr(0, 8))
        lower.push_back(static_cast<wchar_t>(towlower(c)));
    return lower.compare(0, 7, L"http://") == 0 || lower.compare(0, 8, L"https://") == 0;
}

} // namespace

BOOL CMainFrame::OpenURL(const std::wstring& address)
{
    if (address.empty())
        return FALSE;
    if (!IsWebAddress(address)) {
        GetAppLog().Write(LOG_ERR, L"ShowUrl", L"url: %s code: %i", address.c_str(), ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = Hwnd();
    info.lpVerb = L"open";
    info.lpFile = address.c_str();
    info.nShow = SW_SHOW;
    if (!kit::Hooks::RunShellExecute(info)) {
        GetAppLog().Write(LOG_ERR, L"ShowUrl", L"url: %s code: %i", address.c_str(), static_cast<int>(GetLastError()));
        return FALSE;
    }
    return TRUE;
}

BOOL CMainFrame::OpenNews(int newsId)
{
    CQlbBrowserDoc* doc = GetDoc();
    std::wstring title;
    std::wstring address;
    if (newsId < 0 || doc == nullptr || !doc->FindNews(newsId, title, address))
        return FALSE;
    return OpenURL(address);
}

void CMainFrame::QueueRating(unsigned productId, int previous, int rating)
{
    if (!m_pRatingQueue)
        m_pRatingQueue.reset(new CRatingQueue);
    m_pRatingQueue->Add(static_cast<int>(productId), previous, rating);
}

void CMainFrame::RefreshProgramViews()
{
    IUpperPane* pane = GetBrowserView();
    if (pane == nullptr)
        return;
    pane->RefreshProgramList(true);
    if (pane->GetCurrentPage() == PAGE_START || pane->GetCurrentPage() == PAGE_NONE) {
        pane->ShowStartPage();
        pane->RefreshStartPage();
    }
}
