#pragma once
// A list box of a customise page that lists commands: each row's data is
// its command id and its text the command's caption. Owner-drawn lists show
// the command's image before the caption (a blank place for a command
// without one, none at all without an image list).
#include "kit/controls/CommandImages.h"

#include <windows.h>

#include <string>
#include <vector>

class CCustomizeState;

class CCommandList {
public:
    CCommandList() = default;
    // list: the dialog's list box; sets the row height of an owner-drawn one.
    void Attach(HWND list, const CCustomizeState& state);

    void SetCommands(const std::vector<UINT>& commands);
    // The selected row's command; 0 when none is selected.
    UINT Selected() const;
    // Selects the row of the command (none when it is not listed).
    void Select(UINT command);
    int SelectedIndex() const;
    int Count() const;

    // Draws a row of the list (WM_DRAWITEM); false when it is not this list's.
    bool Draw(const DRAWITEMSTRUCT& item) const;

private:
    HWND m_list = nullptr;
    const CCustomizeState* m_state = nullptr;
};
