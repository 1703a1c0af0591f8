#pragma once
// The customise sheet: the Commands, Keyboard and Quick Access Toolbar
// pages over one CCustomizeState, shown modally by the main frame's commands
// 35001 (first page) and 9607 (third page). Sheet, state and pages live on
// the stack of one ShowCustomizeSheet call.
#include "shell/customize/CustomizeState.h"

#include <windows.h>

// IDOK, IDCANCEL or -1 (the sheet could not be made). startPage: ECustomizePage.
INT_PTR ShowCustomizeSheet(HWND frame, const SCustomizeSheetHost& host, int startPage);
