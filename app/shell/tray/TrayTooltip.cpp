/*
 * Chooses the tooltip's string id and up to two numbers from the program counts, then fills those
 * numbers into the string's text.
 */
#include "shell/tray/TrayTooltip.h"

#include "foundation/StrFormat.h"
#include "res/resource.h"

namespace {

STrayTooltip Tooltip(UINT id, int argCount = 0, int first = 0, int second = 0)
{
    STrayTooltip tooltip;
    tooltip.stringId = id;
    tooltip.argCount = argCount;
    tooltip.args[0] = first;
    tooltip.args[1] = second;
    return tooltip;
}

} // namespace

// Searching takes precedence over the counts, and an installed count of 0 or less gives the
// no-program text whatever the updates are. For example, 3 installed with 2 updates gives two
// numbers (3, 2), while 3 installed with 0 updates gives one number (3).
STrayTooltip DecideTrayTooltip(int installed, int updates, bool searching)
{
    if (searching)
        return Tooltip(IDS_TRAY_SEARCHING);
    if (installed <= 0)
        return Tooltip(IDS_TRAY_NO_PROGRAM);
    if (installed == 1)
        return Tooltip(updates == 1 ? IDS_TRAY_1_PROGRAM_1_UPDATE : IDS_TRAY_1_PROGRAM_NO_UPDATE);
    if (updates == 1)
        return Tooltip(IDS_TRAY_N_PROGRAMS_1_UPDATE, 1, installed);
    if (updates <= 0)
        return Tooltip(IDS_TRAY_N_PROGRAMS_NO_UPDATE, 1, installed);
    return Tooltip(IDS_TRAY_N_PROGRAMS_N_UPDATES, 2, installed, updates);
}

std::wstring FormatTrayTooltip(const STrayTooltip& tooltip, const std::wstring& format)
{
    // With an argument count of 0 (or any count other than 1 or 2), the text is returned
    // unchanged.
    switch (tooltip.argCount) {
    case 1:
        return FormatW(format.c_str(), tooltip.args[0]);
    case 2:
        return FormatW(format.c_str(), tooltip.args[0], tooltip.args[1]);
    default:
        return format;
    }
}
