#pragma once
// Test data: the main window's ribbon table and the strings of its ids, as
// the program lays them out (ids as in the program's resources).
#include "kit/controls/CommandImages.h"
#include "kit/controls/RibbonTable.h"

#include <string>
#include <vector>

namespace demo {

kit::RibbonTable MainRibbonTable();
// "tooltip\ncaption" for commands, the whole text for tabs, groups and labels.
std::wstring Text(UINT id);
// Images of one colour per command (every command of the table has one).
std::vector<UINT> ImageIds();
COLORREF ImageColour(UINT id);
bool LoadImages(kit::CommandImages& images, int dpi);

} // namespace demo
