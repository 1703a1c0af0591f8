/*
 * Tests one program against a list's filter; the first failed test hides it.
 */
#include "views/programlist/DisplayFilter.h"

#include "inventory/model/SoftwareItem.h"

bool IsShownByFilter(const CSoftwareItem& item, const SFilterSettings& filter)
{
    const int state = item.GetState();
    // States outside 0 to 31 have no bit in the mask and are hidden; state 4 needs bit 16.
    if (state < 0 || state > 31 || (filter.m_mask & (1u << state)) == 0)
        return false;
    if (!item.HasInstalledVersion() && filter.m_showUnknownVersion == 0)
        return false;
    if (item.m_nSystemProgram != 0 && filter.m_showSystemPrograms == 0)
        return false;
    return true;
}
