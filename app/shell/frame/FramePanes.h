#pragma once
// The two rows of the main frame as the frame sees them: the upper pane, a
// container of pages (start page, installed programs, cleaner, one list per
// imported program list), and the lower pane with the details and news tabs.
// The frame drives them only through these calls; the panes' windows are
// made by factories the frame is given (plain stand-ins when it is given
// none), so the views below never depend on the shell above them.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/frame/View.h"
#include "shell/doc/QlbBrowserDoc.h"

class CSoftwareItem;
class CZombieList;

// An import view of the upper pane; 0 names none.
using ImportViewPos = int;

// One open imported program list: its item in the import-views pop-up
// (32936 .. 32946), its list in the document and its view in the upper pane.
struct SImportEntry {
    UINT commandId = 0;
    ImportListPos list = nullptr;
    ImportViewPos view = 0;
};

class IUpperPane {
public:
    virtual ~IUpperPane() = default;

    // Pages: 0 none yet, 1 start, 2 installed programs, 3 cleaner, 4 an import view.
    virtual int GetCurrentPage() const = 0;
    virtual void ShowStartPage() = 0;
    virtual void ShowProgramsPage() = 0;
    virtual void ShowCleanerPage() = 0;
    virtual void ShowImportPage(ImportViewPos view) = 0;
    virtual void RefreshStartPage() = 0;
    virtual void RefreshProgramList(bool reselect) = 0;
    virtual void RefreshCleaner() = 0;
    // The shown page's window, where the keyboard focus goes; null before a page was shown.
    virtual HWND GetPageWindow() const = 0;

    // Import views. The shown import view is the one page 4 shows (the
    // first import view until another is shown).
    virtual ImportViewPos GetShownImportPos() const = 0;
    virtual ImportViewPos GetNextImportPos(ImportViewPos view) const = 0;
    virtual ImportViewPos GetPrevImportPos(ImportViewPos view) const = 0;
    // The first import view takes the entry's list; fills the entry's view.
    virtual void SetFirstImportList(SImportEntry& entry) = 0;
    // A new import view for the entry's list; fills the entry's view. False when none was made.
    virtual bool AddImportView(const std::wstring& title, SImportEntry& entry) = 0;
    virtual void RemoveImportView(ImportViewPos view) = 0;
    virtual void RefreshImportView(ImportViewPos view, bool reselect) = 0;

    // The active list view (installed programs on page 2, the shown import
    // view on page 4): its selection, columns and settings. Without one:
    // null, 0, empty.
    virtual CSoftwareItem* GetSelectedItem() const = 0;
    virtual unsigned GetSelectedActions() const = 0;
    virtual bool IsSelectedIncluded() const = 0;
    virtual std::wstring GetSelectedInfoUrl() const = 0;
    virtual std::wstring GetSelectedDownloadUrl() const = 0;
    virtual std::wstring GetSelectedDirectDownloadUrl() const = 0;
    virtual std::wstring GetSelectedPurchaseUrl() const = 0;
    // Names of the active list view's columns by index; empty without one.
    virtual std::vector<std::wstring> GetColumnNames() const = 0;
    virtual bool IsColumnVisible(UINT commandId) const = 0;
    virtual void ToggleColumn(UINT commandId) = 0;
    // Flips the include cell of the focused row of the active list view.
    virtual void ToggleFocusedInclude() = 0;
    virtual void SetLargeFont(bool on) = 0;
    // Saves the installed-programs view's column layout and sort.
    virtual bool SaveListSettings() = 0;
    // On the cleaner page: exactly one (exactlyOne) or at least one row selected.
    virtual bool HasCleanerSelection(bool exactlyOne) const = 0;

    // --- Program commands, selection by key, cleaner rows (searches, page operations, actions) ---
    // The selected program's commands; empty without a selection or when the
    // program forbids the action.
    virtual std::wstring GetSelectedUninstallString() const = 0;
    virtual std::wstring GetSelectedModifyPath() const = 0;
    virtual std::wstring GetSelectedRepairCommand() const = 0;
    // The list selects the row next to the selected one after the next refill.
    virtual void RememberNeighbourRow() = 0;
    // The installed-programs page only.
    virtual void SelectProgramByKey(const std::wstring& key) = 0;
    virtual void SelectProgramById(int productId) = 0;
    // A program's include check changed: every list shows the same.
    virtual void SyncIncludeCheck(const std::wstring& key, bool included) = 0;
    // On the cleaner page: copies of the checked rows, whose key names hold
    // the full key paths; null when there is no cleaner list.
    virtual std::unique_ptr<CZombieList> GetCheckedZombies() = 0;
};

class ILowerPane {
public:
    virtual ~ILowerPane() = default;
    virtual void SetLargeFont(bool on) = 0;
    // Rebuilds the details page.
    virtual void RefreshDetails() = 0;

    // --- Tabs and the details page (page operations) ---
    // The submit-form tab of a program.
    virtual bool HasFormTab(const std::wstring& key) const = 0;
    virtual void RemoveFormTab(const std::wstring& key) = 0;
    // The window of the selected tab's view; null when none.
    virtual HWND GetActiveTabView() const = 0;
    // The tab row; null when there is none.
    virtual HWND GetTabRow() const = 0;
    // Selects the next tab (backwards: the previous one), wrapping around, as
    // a click on it would; false when there is no tab.
    virtual bool SwitchTab(bool backwards) = 0;
    // The details page shows the new rating or a link's price; false when
    // there is no details page.
    virtual bool ChangeDetailsRating(int rating) = 0;
    virtual bool ChangeDetailsPrice(int linkId, const std::wstring& price) = 0;
};

// How the frame makes its panes: each factory makes a view that also
// implements the pane's interface (IUpperPane, ILowerPane).
struct SPaneFactory {
    kit::ViewFactory upper;
    kit::ViewFactory lower;
};
