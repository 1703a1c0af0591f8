#pragma once
// The orphaned entries of the last search, for the cleaner view and actions.
#include "OwningList.h"
#include "ZombieItem.h"

class CZombieList : public COwningList<CZombieItem> {
public:
    explicit CZombieList(bool ownsItems = true) : COwningList(ownsItems) {}
};
