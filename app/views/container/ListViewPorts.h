#pragma once
// What the container views need of the list pages they hold: the program
// lists (the installed programs and each imported list) and the cleaner
// list. The list views implement these; the containers create them through
// SListPageFactory and never look a view up by its child window id.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

class CSoftwareItem;
class CSoftwareList;
class CZombieList;
class IProgramListView;
namespace kit {
class Document;
class View;
}

// An opened imported list: its command, its list in the document, and its
// view, which the upper pane fills in.
struct SImportAccess {
    UINT m_nCommand = 0; // ID_IMPORT_VIEW_FIRST..LAST; 0 = none
    CSoftwareList* m_pList = nullptr; // the imported list in the document
    IProgramListView* m_pView = nullptr; // its view (the list position of the upper pane)
};

class IProgramListView {
public:
    virtual ~IProgramListView() = default;

    // Creates the view's window as a visible child.
    virtual bool CreateListView(HWND parent, const RECT& rect, UINT id, kit::Document* document) = 0;
    virtual kit::View& GetView() = 0;

    // The selected program (the view's copy) and its commands and links; empty without one.
    virtual const CSoftwareItem* GetSelectedItem() = 0;
    virtual std::wstring GetSelectedUninstallString() = 0;
    virtual std::wstring GetSelectedModifyPath() = 0;
    virtual std::wstring GetSelectedRepairCommand() = 0;
    virtual std::wstring GetSelectedInfoUrl() = 0;
    virtual std::wstring GetSelectedDownloadUrl() = 0;
    virtual std::wstring GetSelectedDirectDownloadUrl() = 0;
    virtual std::wstring GetSelectedPurchaseUrl() = 0;
    // The include check of the focused row; FALSE without one.
    virtual BOOL IsSelectedIncluded() = 0;

    // Columns by command id (ID_COLUMN_BASE + index).
    virtual BOOL IsColumnVisible(UINT commandId) = 0;
    virtual void ToggleColumn(UINT commandId) = 0;
    virtual void SetLargeFont(bool large) = 0;
    virtual void RememberNeighbourRow() = 0;
    virtual void SelectProgramByKey(const std::wstring& key) = 0;
    virtual void SelectProgramById(int productId) = 0;
    // Sets the include check of the program with that key, if listed.
    virtual void SetIncludeCheck(const std::wstring& key, bool checked) = 0;
    virtual void RefreshList(bool reselect) = 0;
    // An imported list for this view (import views only).
    virtual void SetImportList(UINT command, CSoftwareList* list, IProgramListView* position) = 0;
    // Saves the column layout and sort; TRUE when the sort was written.
    virtual BOOL SaveListSettings() = 0;
};

class ICleanerView {
public:
    virtual ~ICleanerView() = default;

    virtual bool CreateListView(HWND parent, const RECT& rect, UINT id, kit::Document* document) = 0;
    virtual kit::View& GetView() = 0;

    // Refills the list from the document's orphaned entries.
    virtual void FillList() = 0;
    // A new list of the selected entries, owned by the caller.
    virtual std::unique_ptr<CZombieList> GetCheckedZombies() = 0;
    // exactlyOne: exactly one row selected, else at least one.
    virtual BOOL HasSelection(bool exactlyOne) = 0;
    virtual void RemoveCheckedZombies() = 0;
};

struct SListPageFactory {
    std::function<std::unique_ptr<IProgramListView>()> m_makeProgramList;
    std::function<std::unique_ptr<ICleanerView>()> m_makeCleaner; // may be empty: no cleaner page
};
