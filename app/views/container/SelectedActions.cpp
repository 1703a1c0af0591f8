/*
 * Builds the mask from the program's strings and flags: uninstall, modify and repair need a
 * non-empty string and a zero flag, links a non-empty URL, news at least one news id.
 */
#include "views/container/SelectedActions.h"

#include "inventory/model/SoftwareItem.h"

int GetSelectedActionsOf(const CSoftwareItem* item)
{
    if (item == nullptr)
        return 0;
    int actions = 0;
    if (!item->GetUninstallString().empty() && item->m_nNoRemove == 0)
        actions |= ACTION_UNINSTALL;
    if (!item->GetInfoUrl().empty())
        actions |= ACTION_INFO;
    if (item->GetNewsIdCount() > 0)
        actions |= ACTION_NEWS;
    if (!item->GetDownloadUrl().empty())
        actions |= ACTION_DOWNLOAD;
    if (!item->GetBuyUrl().empty())
        actions |= ACTION_PURCHASE;
    if (!item->GetModifyPath().empty() && item->m_nNoModify == 0)
        actions |= ACTION_MODIFY;
    if (!item->GetRepairCommand().empty() && item->m_nNoRepair == 0)
        actions |= ACTION_REPAIR;
    if (!item->GetDirectDownloadUrl().empty())
        actions |= ACTION_DIRECT_DOWNLOAD;
    // For example, an uninstall string with m_nNoRemove 0 plus an info URL gives 1 | 2 = 3.
    return actions;
}
