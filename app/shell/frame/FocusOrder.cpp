/*
 * Computes keyboard focus moves over an SFocusContext snapshot. KeyboardMoveOf turns a key and its
 * modifiers into a move. NextFocusPlace walks the places in enum order for Tab and steps between
 * panes for F6, and NextTabIndex cycles the lower pane's tabs. Every step wraps through Wrap,
 * which keeps negative steps in range.
 */
#include "shell/frame/FocusOrder.h"

namespace {

// Each pane's main place: where F6 lands when it is shown.
const int kMainPlace[FOCUSPANE_COUNT] = { FOCUS_RIBBON_SEARCH, FOCUS_PAGE, FOCUS_DETAIL_TABS };

// Example: Wrap(-1, 5) is ((-1 % 5) + 5) % 5 = 4, so Shift+Tab from place 0 reaches the last
// place.
int Wrap(int value, int count) { return ((value % count) + count) % count; }

bool IsPlace(int place) { return place >= 0 && place < FOCUS_PLACE_COUNT; }

// The place F6 lands on in a pane; FOCUS_NOWHERE when none of its places is shown.
int LandingPlace(const SFocusContext& context, int pane)
{
    if (context.shown[kMainPlace[pane]])
        return kMainPlace[pane];
    for (int place = 0; place < FOCUS_PLACE_COUNT; ++place) {
        if (PaneOfPlace(place) == pane && context.shown[place])
            return place;
    }
    return FOCUS_NOWHERE;
}

int NextPlace(const SFocusContext& context, int step)
{
    int start = context.focus;
    if (!IsPlace(start))
        start = step > 0 ? -1 : FOCUS_PLACE_COUNT;
    // The last try, with i equal to the count, comes back to the start, so the focused place is
    // returned when it is the only one shown. Example: with focus 2 and places 0 and 2 shown, Tab
    // tries 3, then 4, then 0.
    for (int i = 1; i <= FOCUS_PLACE_COUNT; ++i) {
        const int place = Wrap(start + step * i, FOCUS_PLACE_COUNT);
        if (context.shown[place])
            return place;
    }
    return FOCUS_NOWHERE;
}

int NextPanePlace(const SFocusContext& context, int step)
{
    // From nowhere, PaneOfPlace gives the ribbon. The own pane is tried last and lands on its main
    // place, which need not be the focused one.
    const int pane = PaneOfPlace(context.focus);
    for (int i = 1; i <= FOCUSPANE_COUNT; ++i) {
        const int place = LandingPlace(context, Wrap(pane + step * i, FOCUSPANE_COUNT));
        if (place != FOCUS_NOWHERE)
            return place;
    }
    return FOCUS_NOWHERE;
}

} // namespace

EKeyboardMove KeyboardMoveOf(WORD key, BYTE modifiers)
{
    if (modifiers & FALT)
        return KEYMOVE_NONE;
    const bool shift = (modifiers & FSHIFT) != 0;
    const bool control = (modifiers & FCONTROL) != 0;
    if (key == VK_TAB) {
        if (control)
            return shift ? KEYMOVE_PREVIOUS_TAB : KEYMOVE_NEXT_TAB;
        return shift ? KEYMOVE_PREVIOUS : KEYMOVE_NEXT;
    }
    if (key == VK_F6 && !control)
        return shift ? KEYMOVE_PREVIOUS_PANE : KEYMOVE_NEXT_PANE;
    return KEYMOVE_NONE;
}

EFocusPane PaneOfPlace(int place)
{
    switch (place) {
    case FOCUS_FILTER_BOX:
    case FOCUS_PAGE:
        return FOCUSPANE_UPPER;
    case FOCUS_DETAIL_TABS:
    case FOCUS_DETAIL_PAGE:
        return FOCUSPANE_LOWER;
    default:
        return FOCUSPANE_RIBBON;
    }
}

int NextFocusPlace(const SFocusContext& context, EKeyboardMove move)
{
    switch (move) {
    case KEYMOVE_NEXT:
        return NextPlace(context, 1);
    case KEYMOVE_PREVIOUS:
        return NextPlace(context, -1);
    case KEYMOVE_NEXT_PANE:
        return NextPanePlace(context, 1);
    case KEYMOVE_PREVIOUS_PANE:
        return NextPanePlace(context, -1);
    default:
        return FOCUS_NOWHERE;
    }
}

int NextTabIndex(int selected, int count, bool backwards)
{
    if (count <= 0)
        return -1;
    // A selection out of range, such as -1, starts at the last tab going backwards and at the
    // first going forwards.
    if (selected < 0 || selected >= count)
        return backwards ? count - 1 : 0;
    return Wrap(selected + (backwards ? -1 : 1), count);
}
