#pragma once
// Commands and their state.
//
// Every surface (menus, ribbon, accelerators, tray menu) sends WM_COMMAND
// with the command id to its frame, which routes it along one chain: the
// active view, the frame, the application. The first CommandTarget whose
// OnCommand returns true has handled it.
//
// The state of a command is asked along the same chain: the first target
// whose OnUpdateCommand returns true has answered, and its CmdState holds.
// A target answers for every command it handles, even when the answer is
// just "enabled". A command nobody answers is shown disabled, as a command
// without a handler would do nothing.
#include <windows.h>

#include <functional>
#include <string>

namespace kit {

struct CmdState {
    explicit CmdState(UINT commandId)
        : id(commandId)
    {
    }

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true) { checked = on; }
    // A new menu text (menus only; the ribbon takes its captions from the strings).
    void SetText(const std::wstring& newText)
    {
        text = newText;
        hasText = true;
    }

    UINT id;
    bool enabled = true;
    bool checked = false;
    bool hasText = false;
    std::wstring text;
    bool answered = false; // set by the router when a target answered
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // true when this target handled the command.
    virtual bool OnCommand(UINT id)
    {
        (void)id;
        return false;
    }
    // true when this target answered for the command (state filled in).
    virtual bool OnUpdateCommand(CmdState& state)
    {
        (void)state;
        return false;
    }
};

// Asks a routed command state; installed by the frame for its surfaces.
using CommandQuery = std::function<void(CmdState&)>;

// A surface other than a menu that shows command states (the ribbon, a
// dialog bar): the frame asks it to refresh at idle and after each command.
class CommandSurface {
public:
    virtual ~CommandSurface() = default;
    virtual void UpdateCommandStates(const CommandQuery& query) = 0;
};

} // namespace kit
