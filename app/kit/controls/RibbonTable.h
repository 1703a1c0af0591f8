#pragma once
// The ribbon's command table: tabs, their groups and each group's controls,
// by command id. Texts are not part of the table: the ribbon asks a text
// source for the string of an id ("tooltip\ncaption" for commands), so the
// same table serves every language.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kit {

enum class RibbonItemKind {
    Button, // a command button
    Popup, // a button that drops down a menu of commands
    Label, // static text: the whole string of its id
    Edit, // an edit box; Enter raises the ribbon's edit event
};

// A command of a pop-up menu. Its caption is the whole string `captionId`
// when that is not 0, else the caption of the command's own string; a
// `caption` given directly wins over both (items added at run time, such as
// column names).
struct RibbonMenuItem {
    UINT id = 0;
    UINT captionId = 0;
    std::wstring caption;
};

struct RibbonItem {
    RibbonItemKind kind = RibbonItemKind::Button;
    UINT id = 0; // command id (the control's window id); the string id of a label
    int width = 0; // edit boxes: width in pixels at 96 DPI
    std::vector<RibbonMenuItem> menu; // pop-ups
    bool large = false; // buttons and pop-ups: a large image, the caption below (while the group is shown in full)
};

struct RibbonGroup {
    UINT captionId = 0; // the group's title
    std::vector<RibbonItem> items;
};

struct RibbonTab {
    UINT captionId = 0; // also the tab's identity for the frame
    std::vector<RibbonGroup> groups;
};

// The system button at the left of the tab row and the commands of the
// backstage it opens; `bottomCommand` (0 for none), one of them or one of
// its own, stands on the bottom bar.
struct RibbonSystemButton {
    UINT id = 0;
    std::vector<UINT> commands;
    UINT bottomCommand = 0;
};

// The context menu of the ribbon's controls and of the quick access toolbar:
// "Add to" or "Remove from" the toolbar for the control's command (captions
// by string id), then commands for the frame (an id of 0 is a separator).
struct RibbonContextMenu {
    UINT addCaptionId = 0;
    UINT removeCaptionId = 0;
    std::vector<RibbonMenuItem> commands;
};

struct RibbonTable {
    std::vector<RibbonTab> tabs;
    RibbonSystemButton systemButton;
    RibbonContextMenu contextMenu;
};

// The string of an id from the caller's string table; empty when missing.
using RibbonTextSource = std::function<std::wstring(UINT id)>;

struct CommandTexts {
    std::wstring tooltip;
    std::wstring caption;
};

// A command's string is "tooltip\ncaption"; without a line break the whole
// text is the caption and there is no tooltip.
CommandTexts SplitCommandText(const std::wstring& text);

} // namespace kit
