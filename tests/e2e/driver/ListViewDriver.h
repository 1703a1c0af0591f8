#pragma once
// Reads and drives a list view of another process: its rows and cell texts
// (through a buffer in that process, as LVM_GETITEMTEXTW needs), its column
// captions and cell rectangles, a click on a column header, the selected row
// and where a row stands, and the text of an edit box.
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// -1 when the list does not answer.
int ListRowCount(HWND list);
// The text of a cell; empty when it cannot be read.
std::wstring ListItemText(HWND list, int row, int column);
// The texts of one column, top to bottom.
std::vector<std::wstring> ListColumnTexts(HWND list, int column);
// The number of columns the list shows.
int ListColumnCount(HWND list);
// The caption of a column (by its index, as LVM_GETSUBITEMRECT counts);
// empty when it cannot be read.
std::wstring ListColumnCaption(HWND list, int column);
// The rectangle of a cell in the list's client area; false when the list
// does not give it.
bool ListCellRect(HWND list, int row, int column, RECT& rect);
// Clicks a column header (the column's place from the left) with the left
// button, as the user would.
bool ClickListHeader(HWND list, int place);
// Selects and focuses one row (the others lose their selection), as a click
// on it would; false when the list does not take it.
bool SelectListRow(HWND list, int row);
// The screen rectangle of a row's label (its first column's text); false
// when the list does not answer.
bool ListRowLabelRect(HWND list, int row, RECT& screen);
// Sets a window's text (WM_SETTEXT, which the system carries across processes).
bool SetWindowTextOf(HWND window, const std::wstring& text);

} // namespace e2e
