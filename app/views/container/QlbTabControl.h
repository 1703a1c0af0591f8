#pragma once
// The lower pane's tab row: one STabInfo per tab, in tab order. Only tabs
// from the third on can be closed: the Details and News tabs stay.
#include "kit/controls/TabRow.h"

#include <string>
#include <vector>

struct STabInfo {
    enum EKind { kDetails = 0, kNews = 1, kById = 2, kByKey = 3 };
    int m_nKind = kDetails;
    int m_nId = 0;
    std::wstring m_sName; // the program key for kByKey
};

class CQlbTabControl : public kit::TabRow {
public:
    // Appends a tab with its info; kinds 2 and 3 are closable. "&" in the
    // caption is doubled so that it shows as it is. Returns its index or -1.
    int AddTab(const std::wstring& caption, HWND page, const STabInfo& info);
    // Removes a tab and its info; false for an invalid index.
    bool RemoveTabAt(int index);
    // The close button's rule: a valid index of 2 or more.
    static bool CanClose(int index, int count) { return index >= 2 && index < count; }

    const std::vector<STabInfo>& Infos() const { return m_infos; }
    // Index of the first tab of that kind with that id (kById) or name (kByKey); -1 when none.
    int Find(int kind, int id, const std::wstring& name) const;

private:
    std::vector<STabInfo> m_infos;
};
