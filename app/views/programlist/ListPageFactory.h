#pragma once
// The list pages of the upper pane: a program list (installed programs or an
// imported list) and the cleaner, made with the views' context.
#include "views/ViewContext.h"
#include "views/container/ListViewPorts.h"

SListPageFactory MakeListPageFactory(const SViewContext& context);
