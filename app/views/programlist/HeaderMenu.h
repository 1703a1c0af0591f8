#pragma once
// The context menu of a program list's header: sort the clicked column up or
// down, hide it, size it to its contents, and two sub-menus, "Sort by" (the
// visible columns with a caption) and "Columns" (show or hide), over the
// columns at index 2 to 17. Import lists leave index 15 out of both.
#include "kit/controls/ReportModel.h"
#include "kit/window/Gdi.h"

#include <string>
#include <vector>

struct SHeaderMenuItem {
    UINT id;
    std::wstring caption;
    bool checked;
};

struct SHeaderMenu {
    bool ascending = true; // direction of the sort column (ascending without one)
    std::vector<SHeaderMenuItem> sortBy;
    std::vector<SHeaderMenuItem> columns;
};

SHeaderMenu BuildHeaderMenu(const kit::ReportModel& model, bool importView);
// The pop-up: "Columns", "Sort by", then sort ascending and descending (one
// checked), a separator, "Hide column" and "Optimal size".
kit::ScopedMenu CreateHeaderPopup(const SHeaderMenu& menu);

// Columns the menus list.
const int kHeaderMenuFirstColumn = 2;
const int kHeaderMenuLastColumn = 17;
const int kImportHiddenColumn = 15;
