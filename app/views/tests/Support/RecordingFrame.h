#pragma once
// A main frame and document for the views' tests: the frame records every
// operation as one text ("Uninstall O'Brien"), and answers the page builders'
// questions from fields the test sets.
#include "views/FrameOperations.h"

#include "inventory/model/NewsList.h"
#include "inventory/model/SoftwareList.h"
#include "inventory/model/ZombieList.h"

#include <string>
#include <vector>

class CFakeViewDocument : public IViewDocument {
public:
    const CSoftwareList* GetInstalledList() const override { return m_bHasInstalled ? &m_installed : nullptr; }
    const CNewsList& GetNews() const override { return m_news; }
    // Every news item, in stored order; the flags are recorded.
    std::unique_ptr<CNewsList> GetNewsList(int flags) const override;
    // Copies of the programs with an update, in list order.
    std::unique_ptr<CSoftwareList> GetUpdateList() const override;
    // The installed list, or one of m_imports.
    CSoftwareList* GetProgramList(const CSoftwareList* import) override;
    // Sets the flag of every program with the key, in every list.
    void SetIncludeInSearch(const std::wstring& key, bool included) override;
    const CZombieList* GetZombieList() const override { return m_bHasZombies ? &m_zombies : nullptr; }
    void RemoveZombieEntry(const std::wstring& fullKeyPath, bool is64BitView) override;

    CSoftwareList m_installed;
    std::vector<CSoftwareList*> m_imports; // not owned
    CNewsList m_news;
    CZombieList m_zombies;
    bool m_bHasInstalled = true;
    bool m_bHasZombies = true;
    mutable std::vector<int> m_newsFlags;
};

class CRecordingFrame : public IFrameOperations {
public:
    void OnPrograms() override { Record(L"OnPrograms"); }
    void OnSearchForUpdates() override { Record(L"OnSearchForUpdates"); }
    BOOL OpenURL(const std::wstring& address) override;
    void OpenReadme(const std::wstring& text) override { Record(L"OpenReadme " + text); }
    void GotoUpdate(int productId) override { Record(L"GotoUpdate " + std::to_wstring(productId)); }
    void Uninstall(const std::wstring& key) override { Record(L"Uninstall " + key); }
    void Repair(const std::wstring& key) override { Record(L"Repair " + key); }
    void Modify(const std::wstring& key) override { Record(L"Modify " + key); }
    BOOL OpenNews(int newsId) override;
    void OpenUpdateSend(const std::wstring& key) override { Record(L"OpenUpdateSend " + key); }
    void CloseUpdateSend(const std::wstring& key) override { Record(L"CloseUpdateSend " + key); }
    void RatingChange(const std::wstring& key, int previous, int current) override;
    void GetPrice(const std::wstring& key, int linkId) override;
    void SaveNotes(const std::wstring& key, const std::wstring& text) override;
    void ShowNews(int newsId) override { Record(L"ShowNews " + std::to_wstring(newsId)); }
    void SelectProgram(const std::wstring& key) override { Record(L"SelectProgram " + key); }
    void ChangeRating(const std::wstring& key, int previous, int current, bool updateDetails) override;
    void RefreshIncludeCheck(const std::wstring& key, bool included) override;
    void ForwardEditCommand(UINT commandId) override { Record(L"ForwardEditCommand " + std::to_wstring(commandId)); }
    void ShowSearchBar(bool show) override { Record(show ? L"ShowSearchBar 1" : L"ShowSearchBar 0"); }
    void SetActiveView(kit::View* view) override { m_activeView = view; }

    const CSoftwareItem* GetSelectedProgram() override { return m_pSelected; }
    bool HideSystemPrograms() override { return m_bHideSystem; }
    bool IsLargeFont() override { return m_bLargeFont; }
    BOOL GetLastScanTime(std::wstring& text) override;
    IViewDocument* GetViewDocument() override { return m_bHasDocument ? &m_document : nullptr; }
    SFilterSettings GetDisplayFilter() override { return m_filter; }
    void RefreshDetailPanes() override { Record(L"RefreshDetailPanes"); }
    void UpdateStatusBar() override { Record(L"UpdateStatusBar"); }
    HWND GetSearchBox() override { return m_searchBox; }

    // The recorded calls, and the calls since the last Take.
    std::vector<std::wstring> Take();

    std::vector<std::wstring> m_calls;
    CFakeViewDocument m_document;
    bool m_bHasDocument = true;
    const CSoftwareItem* m_pSelected = nullptr;
    bool m_bHideSystem = false;
    bool m_bLargeFont = false;
    std::wstring m_sLastScan; // empty: no search completed
    kit::View* m_activeView = nullptr;
    SFilterSettings m_filter;
    HWND m_searchBox = nullptr;

private:
    void Record(const std::wstring& call) { m_calls.push_back(call); }
};
