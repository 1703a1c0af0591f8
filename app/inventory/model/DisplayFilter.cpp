#include "inventory/model/DisplayFilter.h"

#include "inventory/model/SoftwareItem.h"

bool IsHiddenByDisplayFilter(const SFilterSettings& filter, const CSoftwareItem& item)
{
    const int state = item.GetState();
    const DWORD bit = state >= 0 && state < 32 ? 1u << state : 0u;
    if ((filter.m_mask & bit) == 0)
        return true;
    // The version the lists show: a program the service does not know shows its registry version.
    if (item.GetEffectiveVersion().GetText().empty() && filter.m_showUnknownVersion == 0)
        return true;
    return item.m_nSystemProgram != 0 && filter.m_showSystemPrograms == 0;
}
