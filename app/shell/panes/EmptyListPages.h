#pragma once
// Program and cleaner pages that show no rows: the upper pane's container
// needs a program list and a cleaner list to switch its pages, and these
// stand where no list views are given.
#include "views/container/ListViewPorts.h"

SListPageFactory MakeEmptyListPages();
