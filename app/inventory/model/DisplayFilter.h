#pragma once
// The display filter of the program lists (settings value Filter): which
// programs a list shows. The program list view and the export wizard apply
// the same rule.
#include "foundation/QlbSettings.h"

class CSoftwareItem;

// True when the filter hides the program: its state's bit (1 << GetState) is
// missing from the mask, it shows no installed version (GetEffectiveVersion)
// while those are hidden, or it is a system program while those are hidden.
bool IsHiddenByDisplayFilter(const SFilterSettings& filter, const CSoftwareItem& item);

// Bit of the mask that shows the programs excluded from the search.
const DWORD kFilterIgnoredBit = 1u << 4;
