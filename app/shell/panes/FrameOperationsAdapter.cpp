/*
 * Forwards what the views ask of the main frame to the frame's own calls, and wraps the frame's
 * current document as the interface the views read and edit through. The wrapper asks the frame
 * for its document on each call instead of holding it, so every answer follows the document the
 * frame has at that moment. With no document it returns null, an empty news list, or does nothing.
 * The adapter owns one wrapper for its whole life and hands it out only while the frame has a
 * document; both keep a reference to the frame, which must outlive them.
 */
#include "shell/panes/FrameOperationsAdapter.h"

#include "res/resource.h"
#include "shell/doc/QlbBrowserDoc.h"
#include "shell/frame/MainFrame.h"
#include "views/html/QlbDetailsView.h"
#include "views/html/QlbNewsHeadView.h"

namespace {

// No document pointer is kept between calls: each method fetches it from the frame again.
class CViewDocument : public IViewDocument {
public:
    explicit CViewDocument(CMainFrame& frame)
        : m_frame(frame)
    {
    }

    const CSoftwareList* GetInstalledList() const override
    {
        const CQlbBrowserDoc* doc = m_frame.GetDoc();
        return doc != nullptr ? doc->GetSoftwareList() : nullptr;
    }
    // Returns a reference, so with no document it hands back the wrapper's own empty news list,
    // which lives as long as the wrapper.
    const CNewsList& GetNews() const override
    {
        const CQlbBrowserDoc* doc = m_frame.GetDoc();
        return doc != nullptr ? doc->GetNews() : m_noNews;
    }
    std::unique_ptr<CNewsList> GetNewsList(int flags) const override
    {
        const CQlbBrowserDoc* doc = m_frame.GetDoc();
        return doc != nullptr ? doc->GetNewsList(flags) : nullptr;
    }
    std::unique_ptr<CSoftwareList> GetUpdateList() const override
    {
        const CQlbBrowserDoc* doc = m_frame.GetDoc();
        return doc != nullptr ? doc->GetUpdateList() : nullptr;
    }

    // A null import asks for the installed program list; any other value is passed on for the
    // document to look up among its import lists.
    CSoftwareList* GetProgramList(const CSoftwareList* import) override
    {
        CQlbBrowserDoc* doc = m_frame.GetDoc();
        if (doc == nullptr)
            return nullptr;
        // The document checks that the position names one of its lists.
        return import == nullptr ? doc->GetSoftwareList()
                                 : doc->GetImportSoftwareList(const_cast<CSoftwareList*>(import));
    }
    // The flag reaches the document as 1 or 0; with no document the change is dropped.
    void SetIncludeInSearch(const std::wstring& key, bool included) override
    {
        if (CQlbBrowserDoc* doc = m_frame.GetDoc())
            doc->SetIncludeInSearch(key, included ? 1 : 0);
    }
    const CZombieList* GetZombieList() const override
    {
        const CQlbBrowserDoc* doc = m_frame.GetDoc();
        return doc != nullptr ? doc->GetZombieList() : nullptr;
    }
    // Deletes the first zombie entry whose full key path and registry view both match; an empty
    // key path, no document or no list does nothing.
    void RemoveZombieEntry(const std::wstring& fullKeyPath, bool is64BitView) override
    {
        const CQlbBrowserDoc* doc = m_frame.GetDoc();
        CZombieList* list = doc != nullptr ? doc->GetZombieList() : nullptr;
        if (list == nullptr || fullKeyPath.empty())
            return;
        // The same key can have been found in both registry views.
        for (size_t i = 0; i < list->GetCount(); ++i) {
            const CZombieItem* item = list->GetAt(i);
            // Comparing m_n64BitView with 0 makes any nonzero value count as the 64-bit view.
            if (item != nullptr && item->GetFullKeyPath() == fullKeyPath && (item->m_n64BitView != 0) == is64BitView) {
                // The entry that RemoveAt returns is deleted here; returning at once means the
                // loop never goes on over indices the removal has shifted.
                delete list->RemoveAt(i);
                return;
            }
        }
    }

private:
    CMainFrame& m_frame;
    // The empty news list GetNews returns while the frame has no document.
    CNewsList m_noNews;
};

} // namespace

// The caller owns the returned wrapper, which keeps a reference to the frame.
std::unique_ptr<IViewDocument> MakeViewDocument(CMainFrame& frame) { return std::make_unique<CViewDocument>(frame); }

// The wrapper is made once here and the same one is returned by each GetViewDocument call.
CFrameOperationsAdapter::CFrameOperationsAdapter(CMainFrame& frame)
    : m_frame(frame)
    , m_pDocument(MakeViewDocument(frame))
{
}

CFrameOperationsAdapter::~CFrameOperationsAdapter() = default;

// The calls from here on pass straight through to the frame's calls of the same name, except where
// a body does more.
void CFrameOperationsAdapter::OnPrograms() { m_frame.OnPrograms(); }

BOOL CFrameOperationsAdapter::OpenURL(const std::wstring& address) { return m_frame.OpenURL(address); }

BOOL CFrameOperationsAdapter::OpenNews(int newsId) { return m_frame.OpenNews(newsId); }

void CFrameOperationsAdapter::OnSearchForUpdates() { m_frame.OnSearchForUpdates(); }

void CFrameOperationsAdapter::OpenReadme(const std::wstring& text) { m_frame.OpenReadme(text); }

void CFrameOperationsAdapter::GotoUpdate(int productId) { m_frame.GotoUpdate(productId); }

void CFrameOperationsAdapter::Uninstall(const std::wstring& key) { m_frame.Uninstall(key); }

void CFrameOperationsAdapter::Repair(const std::wstring& key) { m_frame.Repair(key); }

void CFrameOperationsAdapter::Modify(const std::wstring& key) { m_frame.Modify(key); }

void CFrameOperationsAdapter::OpenUpdateSend(const std::wstring& key) { m_frame.OpenUpdateSend(key); }

void CFrameOperationsAdapter::CloseUpdateSend(const std::wstring& key) { m_frame.CloseUpdateSend(key); }

void CFrameOperationsAdapter::RatingChange(const std::wstring& key, int previous, int current)
{
    m_frame.RatingChange(key, previous, current);
}

void CFrameOperationsAdapter::GetPrice(const std::wstring& key, int linkId) { m_frame.GetPrice(key, linkId); }

void CFrameOperationsAdapter::SaveNotes(const std::wstring& key, const std::wstring& text)
{
    m_frame.SaveNotes(key, text);
}

void CFrameOperationsAdapter::ShowNews(int newsId) { m_frame.ShowNews(newsId); }

void CFrameOperationsAdapter::SelectProgram(const std::wstring& key) { m_frame.SelectProgram(key); }

void CFrameOperationsAdapter::ChangeRating(const std::wstring& key, int previous, int current, bool updateDetails)
{
    m_frame.ChangeRating(key, previous, current, updateDetails);
}

void CFrameOperationsAdapter::RefreshIncludeCheck(const std::wstring& key, bool included)
{
    m_frame.RefreshIncludeCheck(key, included);
}

void CFrameOperationsAdapter::ForwardEditCommand(UINT commandId) { m_frame.ForwardEditCommand(commandId); }

BOOL CFrameOperationsAdapter::GetLastScanTime(std::wstring& text) { return m_frame.GetLastScanTime(text); }

// Shows or hides the search bar and redoes the frame's layout only when its WS_VISIBLE style
// differs from the wanted state, so a repeated call causes no layout pass; with no search bar
// nothing happens.
void CFrameOperationsAdapter::ShowSearchBar(bool show)
{
    HWND bar = m_frame.GetSearchBar();
    if (bar == nullptr || ((GetWindowLongW(bar, GWL_STYLE) & WS_VISIBLE) != 0) == show)
        return;
    ShowWindow(bar, show ? SW_SHOW : SW_HIDE);
    m_frame.RecalcLayout();
}

void CFrameOperationsAdapter::SetActiveView(kit::View* view) { m_frame.SetActiveView(view); }

const CSoftwareItem* CFrameOperationsAdapter::GetSelectedProgram() { return m_frame.GetSelectedProgram(); }

// The frame's BOOL becomes bool by comparison with FALSE, so any nonzero value reads as true.
bool CFrameOperationsAdapter::HideSystemPrograms() { return m_frame.HideSystemPrograms() != FALSE; }

bool CFrameOperationsAdapter::IsLargeFont() { return m_frame.IsLargeFont(); }

// Null while the frame has no document, so views get no wrapper then, even though the wrapper
// itself copes with a missing document.
IViewDocument* CFrameOperationsAdapter::GetViewDocument()
{
    return m_frame.GetDoc() != nullptr ? m_pDocument.get() : nullptr;
}

SFilterSettings CFrameOperationsAdapter::GetDisplayFilter() { return m_frame.GetFilter(); }

// Refreshes whichever details and news head views the Current() lookups return; either one may be
// absent and is then skipped.
void CFrameOperationsAdapter::RefreshDetailPanes()
{
    if (CQlbDetailsView* details = CQlbDetailsView::Current())
        details->Refresh();
    if (CQlbNewsHeadView* news = CQlbNewsHeadView::Current())
        news->Refresh();
}

void CFrameOperationsAdapter::UpdateStatusBar() { m_frame.UpdateStatusBar(); }

// The search box is a dialog item of the search bar; with no bar the result is null, as it is from
// GetDlgItem when the bar has no such child.
HWND CFrameOperationsAdapter::GetSearchBox()
{
    HWND bar = m_frame.GetSearchBar();
    return bar != nullptr ? GetDlgItem(bar, IDC_SEARCH_BOX) : nullptr;
}
