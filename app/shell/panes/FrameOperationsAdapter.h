#pragma once
// What the views call on the main frame, answered by the frame's own public
// calls: page switching, links and news, the active view, the search bar and
// what the page builders read, and the program and news actions.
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
    void OnSearchForUpdates() override;
    BOOL OpenURL(const std::wstring& address) override;
    void OpenReadme(const std::wstring& text) override;
    void GotoUpdate(int productId) override;
    void Uninstall(const std::wstring& key) override;
    void Repair(const std::wstring& key) override;
    void Modify(const std::wstring& key) override;
    BOOL OpenNews(int newsId) override;
    void OpenUpdateSend(const std::wstring& key) override;
    void CloseUpdateSend(const std::wstring& key) override;
    void RatingChange(const std::wstring& key, int previous, int current) override;
    void GetPrice(const std::wstring& key, int linkId) override;
    void SaveNotes(const std::wstring& key, const std::wstring& text) override;

    void ShowNews(int newsId) override;
    void SelectProgram(const std::wstring& key) override;
    void ChangeRating(const std::wstring& key, int previous, int current, bool updateDetails) override;
    void RefreshIncludeCheck(const std::wstring& key, bool included) override;
    void ForwardEditCommand(UINT commandId) override;
    void ShowSearchBar(bool show) override;
    void SetActiveView(kit::View* view) override;

    const CSoftwareItem* GetSelectedProgram() override;
    bool HideSystemPrograms() override;
    bool IsLargeFont() override;
    BOOL GetLastScanTime(std::wstring& text) override;
    IViewDocument* GetViewDocument() override;

    SFilterSettings GetDisplayFilter() override;
    void RefreshDetailPanes() override;
    void UpdateStatusBar() override;
    HWND GetSearchBox() override;

private:
    CMainFrame& m_frame;
    std::unique_ptr<IViewDocument> m_pDocument;
};
