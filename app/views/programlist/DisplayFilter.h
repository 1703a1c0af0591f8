#pragma once
// Which programs a program list shows (the export wizard applies the same
// rule): a program is hidden when its status bit is clear in the mask, when
// it has no installed version and programs with an unknown version are not
// shown, or when it is a system program and system programs are not shown.
#include "foundation/QlbSettings.h"

class CSoftwareItem;

bool IsShownByFilter(const CSoftwareItem& item, const SFilterSettings& filter);

// Bit of the mask that shows the programs excluded from the search.
const DWORD kFilterIgnoredBit = 1u << 4;
