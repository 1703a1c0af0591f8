#pragma once
// How the main frame makes its two panes from the views: the page container
// above (CBrowserPane), the details and news tabs below (CTabbedPane).
//
// The context is read when the panes are made, during the frame's creation,
// so the frame it names may be filled in after this call; it must outlive
// the frame.
#include "shell/frame/FramePanes.h"
#include "views/ViewContext.h"
#include "views/container/ListViewPorts.h"

#include <functional>

// Makes the list pages for a context.
using ListPagesMaker = std::function<SListPageFactory(const SViewContext&)>;

SPaneFactory MakeViewPanes(const SViewContext* context, ListPagesMaker lists);
