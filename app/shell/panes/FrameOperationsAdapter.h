#pragma once
// What the views call on the main frame, answered by the frame's own public
// calls: page switching, links and news, the active view, the search bar and
// what the page builders read. Calls the frame has no operation for yet do
// nothing; the views then behave as with no frame for them.
#include "views/FrameOperations.h"

#include <memory>

class CMainFrame;

// The running document as the views read it.
std::unique_ptr<IViewDocument> MakeViewDocument(CMainFrame& frame);

class CFrameOperationsAdapter : public IFrameOperations {
public:
    explicit CFrameOperationsAdapter(CMainFrame& frame);
    ~CFrameOperationsAdapter() override;

    void OnPrograms() override;
    void OnSearchForUpdates() override { }
    BOOL OpenURL(const std::wstring& address) override;
    void OpenReadme(const std::wstring&) override { }
    void GotoUpdate(int) override { }
    void Uninstall(const std::wstring&) override { }
    void Repair(const std::wstring&) override { }
    void Modify(const std::wstring&) override { }
    BOOL OpenNews(int newsId) override;
    void OpenUpdateSend(const std::wstring&) override { }
    void CloseUpdateSend(const std::wstring&) override { }
    void RatingChange(const std::wstring&, int, int) override { }
    void GetPrice(const std::wstring&, int) override { }
    void SaveNotes(const std::wstring&, const std::wstring&) override { }

    void ShowNews(int) override { }
    void SelectProgram(const std::wstring&) override { }
    void ChangeRating(const std::wstring&, int, int, bool) override { }
    void RefreshIncludeCheck(const std::wstring&, bool) override { }
    void ForwardEditCommand(UINT) override { }
    void ShowSearchBar(bool show) override;
    void SetActiveView(kit::View* view) override;

    const CSoftwareItem* GetSelectedProgram() override;
    bool HideSystemPrograms() override;
    bool IsLargeFont() override;
    BOOL GetLastScanTime(std::wstring&) override { return FALSE; }
    IViewDocument* GetViewDocument() override;

    SFilterSettings GetDisplayFilter() override;
    void RefreshDetailPanes() override;
    void UpdateStatusBar() override;
    HWND GetSearchBox() override;

private:
    CMainFrame& m_frame;
    std::unique_ptr<IViewDocument> m_pDocument;
};
