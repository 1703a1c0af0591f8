#pragma once
// Test data: the main window's ribbon table and the strings of its ids, as
// the program lays them out (ids as in the program's resources).
#include "kit/controls/RibbonTable.h"

#include <string>

namespace demo {

kit::RibbonTable MainRibbonTable();
// "tooltip\ncaption" for commands, the whole text for tabs, groups and labels.
std::wstring Text(UINT id);

} // namespace demo
