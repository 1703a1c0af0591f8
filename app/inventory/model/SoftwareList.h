#pragma once
// The ordered list of programs: the installed ones, an imported list, or a
// working list. It counts its programs for the start page, status bar and
// tray, answers whether a key is present, and numbers its items by name and
// by publisher for sorting; it never makes a sorted copy.
#include "inventory/model/OwningList.h"
#include "inventory/model/SoftwareItem.h"

#include <string>

class CSoftwareList : public COwningList<CSoftwareItem> {
public:
    explicit CSoftwareList(bool ownsItems = true, const std::wstring& title = std::wstring());

    // The name of an imported list as shown to the user; empty otherwise.
    const std::wstring& GetTitle() const { return m_sTitle; }
    void SetTitle(const std::wstring& title) { m_sTitle = title; }

    // skipSystem leaves out the programs the service classes as system programs.
    int CountIncluded(BOOL skipSystem) const;
    int CountUpdates(BOOL skipSystem) const;
    // Included programs with an update whose security level is 3 to 5.
    int CountImportantUpdates(BOOL skipSystem) const;
    // An item's key name equals the text exactly (case-sensitive).
    BOOL ContainsName(const std::wstring& keyName) const;
    // Each item's index in the list ordered by upper-cased display name and by
    // upper-cased publisher (C runtime rules of the current locale, compared
    // code unit by code unit); equal texts keep the list order.
    void AssignSortRanks();

private:
    std::wstring m_sTitle;
};
