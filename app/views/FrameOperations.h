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
#include "foundation/QlbSettings.h"

#include <windows.h>

#include <memory>
#include <string>

class CSoftwareItem;
class CSoftwareList;
class CNewsList;
class CZombieList;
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

    // What the program lists and the cleaner read and change.
    // The programs a list view shows: the installed list (import null) or
    // the imported list at that position; null when there is none. The view
    // numbers the items by name and publisher before each fill.
    virtual CSoftwareList* GetProgramList(const CSoftwareList* import) = 0;
    // Includes or excludes every program with that key in the update search
    // (in every list) and stores the include list.
    virtual void SetIncludeInSearch(const std::wstring& key, bool included) = 0;
    // The orphaned entries of the last search; null when there is no list.
    virtual const CZombieList* GetZombieList() const = 0;
    // Removes and deletes the entry with that full key path that was found
    // in that registry view (the same key can exist in both views).
    virtual void RemoveZombieEntry(const std::wstring& fullKeyPath, bool is64BitView) = 0;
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

    // What the program lists call.
    // The display filter (settings value Filter) that the lists apply.
    virtual SFilterSettings GetDisplayFilter() = 0;
    // Rebuilds the details page and the news-head page for the program
    // selected in the upper pane.
    virtual void RefreshDetailPanes() = 0;
    // Recounts the status bar and tray texts.
    virtual void UpdateStatusBar() = 0;
    // The search box above the installed-programs list (control 262 of the
    // search bar, a kit dialog, so that its EN_CHANGE is reflected to the
    // list's filter edit); null when there is none.
    virtual HWND GetSearchBox() = 0;
};
