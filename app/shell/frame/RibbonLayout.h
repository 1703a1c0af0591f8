#pragma once
// The main frame's ribbon as data: tabs, groups and controls in order, each
// control named by its command id. Captions and tooltips come from the
// string-table entry of the id ("description\ncaption"); the display-filter
// items have captions of their own. The ribbon, the menus, the accelerators
// and the tray menu all use these command ids, and every surface routes to
// the frame's one command handler and one state decision.
#include <vector>

#include "kit/controls/RibbonTable.h"

kit::RibbonTable MainRibbonTable();

// Column indices that the Columns pop-up offers for a list view with that
// many columns: 2 .. count - 1, at most 17; the import tab leaves out 15.
std::vector<int> ColumnsPopupIndices(int columnCount, bool importTab);
