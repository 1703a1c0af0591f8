#pragma once
// Where the keys that move the keyboard focus take it in the main window,
// decided over a snapshot: which places are shown and which one holds the
// focus.
//
// The places, in reading order, are the ribbon's search box, the program
// list's search box, the upper pane's page (a list or the start page), the
// lower pane's tab row and the page of its selected tab. Tab moves to the
// next place that can take the focus and Shift+Tab to the previous one, both
// wrapping around. F6 and Shift+F6 step between the three panes (the ribbon,
// the upper pane and the lower pane), landing on the pane's main place (the
// search box, the page, the tab row) or, when that is not shown, on its first
// place that is. Ctrl+Tab and Ctrl+Shift+Tab switch the lower pane's tabs.
#include <windows.h>

enum EFocusPlace {
    FOCUS_NOWHERE = -1, // the focus is in none of the places
    FOCUS_RIBBON_SEARCH = 0, // the search box of the ribbon's shown tab
    FOCUS_FILTER_BOX, // the program list's search box (installed-programs page)
    FOCUS_PAGE, // the upper pane's shown page
    FOCUS_DETAIL_TABS, // the lower pane's tab row
    FOCUS_DETAIL_PAGE, // the page of the lower pane's selected tab
    FOCUS_PLACE_COUNT
};

enum EFocusPane { FOCUSPANE_RIBBON, FOCUSPANE_UPPER, FOCUSPANE_LOWER, FOCUSPANE_COUNT };

enum EKeyboardMove {
    KEYMOVE_NONE,
    KEYMOVE_NEXT, // Tab
    KEYMOVE_PREVIOUS, // Shift+Tab
    KEYMOVE_NEXT_PANE, // F6
    KEYMOVE_PREVIOUS_PANE, // Shift+F6
    KEYMOVE_NEXT_TAB, // Ctrl+Tab
    KEYMOVE_PREVIOUS_TAB, // Ctrl+Shift+Tab
};

// modifiers: FSHIFT, FCONTROL and FALT as in an accelerator entry. Keys with
// Alt, and F6 with Ctrl, are no move (they belong to the system).
EKeyboardMove KeyboardMoveOf(WORD key, BYTE modifiers);
// F6 and Shift+F6, which a user's shortcut key may take.
inline bool IsPaneMove(EKeyboardMove move) { return move == KEYMOVE_NEXT_PANE || move == KEYMOVE_PREVIOUS_PANE; }

struct SFocusContext {
    int focus = FOCUS_NOWHERE; // the place that holds the focus
    bool shown[FOCUS_PLACE_COUNT] = {}; // the places that can take it: shown and enabled
};

EFocusPane PaneOfPlace(int place);
// The place a Tab, Shift+Tab, F6 or Shift+F6 takes the focus to (the place
// that holds it when no other can take it); FOCUS_NOWHERE when no place can,
// and for the other moves. From nowhere, Tab starts before the first place
// and Shift+Tab after the last one; F6 and Shift+F6 start from the ribbon.
int NextFocusPlace(const SFocusContext& context, EKeyboardMove move);
// The tab that Ctrl+Tab (or Ctrl+Shift+Tab, backwards) selects among count
// tabs, wrapping around; -1 when there are none.
int NextTabIndex(int selected, int count, bool backwards);
