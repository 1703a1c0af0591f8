/*
 * Keeps one STabInfo per tab of the underlying tab row, at the same index, so a tab can be found
 * by kind and id or key, and removed together with its info.
 */
#include "views/container/QlbTabControl.h"

#include "kit/frame/CommandCategories.h"

int CQlbTabControl::AddTab(const std::wstring& caption, HWND page, const STabInfo& info)
{
    // Only kById and kByKey tabs get a close button; Details and News do not.
    const bool closable = info.m_nKind == STabInfo::kById || info.m_nKind == STabInfo::kByKey;
    const int index = TabRow::AddTab(kit::LiteralMenuText(caption), page, closable);
    // The info is stored only when the tab was added, which keeps m_infos aligned with the tab
    // indices.
    if (index >= 0)
        m_infos.push_back(info);
    return index;
}

bool CQlbTabControl::RemoveTabAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_infos.size()))
        return false;
    m_infos.erase(m_infos.begin() + index);
    return RemoveTab(index);
}

int CQlbTabControl::Find(int kind, int id, const std::wstring& name) const
{
    for (size_t i = 0; i < m_infos.size(); ++i) {
        const STabInfo& info = m_infos[i];
        if (info.m_nKind != kind)
            continue;
        // Details and News tabs never match here, since only ids and names are compared.
        if ((kind == STabInfo::kById && info.m_nId == id) || (kind == STabInfo::kByKey && info.m_sName == name))
            return static_cast<int>(i);
    }
    return -1;
}
