#include "shell/panes/FrameOperationsAdapter.h"

#include "shell/doc/QlbBrowserDoc.h"
#include "shell/frame/MainFrame.h"

namespace {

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

private:
    CMainFrame& m_frame;
    CNewsList m_noNews;
};

} // namespace

std::unique_ptr<IViewDocument> MakeViewDocument(CMainFrame& frame) { return std::make_unique<CViewDocument>(frame); }

CFrameOperationsAdapter::CFrameOperationsAdapter(CMainFrame& frame)
    : m_frame(frame)
    , m_pDocument(MakeViewDocument(frame))
{
}

CFrameOperationsAdapter::~CFrameOperationsAdapter() = default;

void CFrameOperationsAdapter::OnPrograms() { m_frame.OnPrograms(); }

BOOL CFrameOperationsAdapter::OpenURL(const std::wstring& address) { return m_frame.OpenURL(address); }

BOOL CFrameOperationsAdapter::OpenNews(int newsId) { return m_frame.OpenNews(newsId); }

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

bool CFrameOperationsAdapter::HideSystemPrograms() { return m_frame.HideSystemPrograms() != FALSE; }

bool CFrameOperationsAdapter::IsLargeFont() { return m_frame.IsLargeFont(); }

IViewDocument* CFrameOperationsAdapter::GetViewDocument()
{
    return m_frame.GetDoc() != nullptr ? m_pDocument.get() : nullptr;
}
