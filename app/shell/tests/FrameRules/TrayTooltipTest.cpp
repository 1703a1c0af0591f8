// The tray icon's tooltip by program counts.
#include <gtest/gtest.h>

#include "res/resource.h"
#include "shell/tray/TrayTooltip.h"

// Negative counts act like zero: -1 installed gives no program, and -1 updates with five programs
// gives no update. With exactly one program, two updates still give IDS_TRAY_1_PROGRAM_NO_UPDATE.
// Searching overrides every count.
TEST(TrayTooltipTest, StringsAndNumbersByCounts)
{
    const struct {
        int installed;
        int updates;
        bool searching;
        UINT id;
        std::wstring text; // from a format holding two numbers at most
    } rows[] = {
        { 0, 0, false, IDS_TRAY_NO_PROGRAM, L"f" },
        { -1, 3, false, IDS_TRAY_NO_PROGRAM, L"f" },
        { 1, 1, false, IDS_TRAY_1_PROGRAM_1_UPDATE, L"f" },
        { 1, 0, false, IDS_TRAY_1_PROGRAM_NO_UPDATE, L"f" },
        { 1, 2, false, IDS_TRAY_1_PROGRAM_NO_UPDATE, L"f" },
        { 5, 0, false, IDS_TRAY_N_PROGRAMS_NO_UPDATE, L"f 5" },
        { 5, -1, false, IDS_TRAY_N_PROGRAMS_NO_UPDATE, L"f 5" },
        { 5, 1, false, IDS_TRAY_N_PROGRAMS_1_UPDATE, L"f 5" },
        { 5, 3, false, IDS_TRAY_N_PROGRAMS_N_UPDATES, L"f 5 3" },
        { 0, 0, true, IDS_TRAY_SEARCHING, L"f" },
        { 5, 3, true, IDS_TRAY_SEARCHING, L"f" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.installed << "," << row.updates << "," << row.searching);
        STrayTooltip tooltip = DecideTrayTooltip(row.installed, row.updates, row.searching);
        EXPECT_EQ(row.id, tooltip.stringId);
        // The format's number of fields follows argCount, so the output shows which numbers are
        // passed and in what order. "f 5 3" means the installed count, then the update count.
        const wchar_t* format = tooltip.argCount == 2 ? L"f %i %i" : tooltip.argCount == 1 ? L"f %i" : L"f";
        EXPECT_EQ(row.text, FormatTrayTooltip(tooltip, format));
    }
}
