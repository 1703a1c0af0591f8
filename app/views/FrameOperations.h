#pragma once
// The calls that the views, their pages (through the script bridge) and the
// page builders make on the main frame, and what they read from the active
// document. The main frame implements IFrameOperations, the document
// IViewDocument; tests use recording fakes.
//
// Programs are named by their key name (the name of their uninstall
// subkey), news by their id, programs of the service by their product id. A
// key or id that finds nothing does nothing. Everything runs on the main
// thread.
#include <windows.h>

#include <memory>
#include <string>

class CSoftwareItem;
class CSoftwareList;
class CNewsList;
namespace kit {
class View;
}

// The active document as the views read it.
class IViewDocument {
public:
    virtual ~IViewDocument() = default;

    // The installed programs; null when the list does not exist.
    virtual const CSoftwareList* GetInstalledList() const = 0;
    // Every news message the program knows, in stored order.
    virtual const CNewsList& GetNews() const = 0;
    // A new list of the news a page shows (selection flags: 0x1 no program
    // news, 0x2 no general news, 0x10/0x20 program/general news compete for
    // the five newest places); null when there is nothing to choose from.
    virtual std::unique_ptr<CNewsList> GetNewsList(int flags) const = 0;
    // A new list of copies of the updated programs, newest first; null
    // without an installed list.
    virtual std::unique_ptr<CSoftwareList> GetUpdateList() const = 0;
};

class IFrameOperations {
public:
    virtual ~IFrameOperations() = default;

    // What the pages call through window.external.
    virtual void OnPrograms() = 0; // StartClose: the installed-programs page
    virtual void OnSearchForUpdates() = 0; // StartScan
    virtual BOOL OpenURL(const std::wstring& address) = 0;
    virtual void OpenReadme(const std::wstring& text) = 0;
    virtual void GotoUpdate(int productId) = 0;
    virtual void Uninstall(const std::wstring& key) = 0;
    virtual void Repair(const std::wstring& key) = 0;
    virtual void Modify(const std::wstring& key) = 0;
    virtual BOOL OpenNews(int newsId) = 0;
    virtual void OpenUpdateSend(const std::wstring& key) = 0;
    virtual void CloseUpdateSend(const std::wstring& key) = 0;
    virtual void RatingChange(const std::wstring& key, int previous, int current) = 0;
    virtual void GetPrice(const std::wstring& key, int linkId) = 0;
    virtual void SaveNotes(const std::wstring& key, const std::wstring& text) = 0;

    // What views and controls call.
    virtual void ShowNews(int newsId) = 0;
    virtual void SelectProgram(const std::wstring& key) = 0;
    virtual void ChangeRating(const std::wstring& key, int previous, int current, bool updateDetails) = 0;
    virtual void RefreshIncludeCheck(const std::wstring& key, bool included) = 0;
    virtual void ForwardEditCommand(UINT commandId) = 0;
    // Shows or hides the search bar above the program list.
    virtual void ShowSearchBar(bool show) = 0;
    // The view that commands reach first (copy, cut and paste included).
    virtual void SetActiveView(kit::View* view) = 0;

    // What the page builders read.
    // The frame's own copy of the program selected in the upper pane; null when none.
    virtual const CSoftwareItem* GetSelectedProgram() = 0;
    virtual bool HideSystemPrograms() = 0;
    virtual bool IsLargeFont() = 0;
    // The last completed search as local time text; FALSE when there was none.
    virtual BOOL GetLastScanTime(std::wstring& text) = 0;
    // Null while there is no active document.
    virtual IViewDocument* GetViewDocument() = 0;
};
