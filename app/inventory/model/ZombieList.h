#pragma once
// The orphaned entries of the last search, for the cleaner view and actions.
#include "inventory/model/OwningList.h"
#include "inventory/model/ZombieItem.h"

class CZombieList : public COwningList<CZombieItem> {
public:
    explicit CZombieList(bool ownsItems = true)
        : COwningList(ownsItems)
    {
    }
};
