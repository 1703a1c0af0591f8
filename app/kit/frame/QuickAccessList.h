#pragma once
// The commands of the quick access toolbar, in the user's order: each at
// most once, and only commands the list was given. It is empty at first and
// after a reset. The saved form is the command ids in order; loading it
// drops, and reports, what is malformed, unknown or given twice.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace kit {

class QuickAccessList {
public:
    QuickAccessList() = default;
    // commands: those that may stand on the toolbar.
    explicit QuickAccessList(std::set<UINT> commands);

    // At the end; false when it is there already or not a known command.
    bool Add(UINT command);
    bool Remove(UINT command);
    // One place towards the front (delta < 0) or the end; false when it cannot move.
    bool Move(UINT command, int delta);
    void Reset() { m_commands.clear(); }

    bool Contains(UINT command) const;
    bool IsKnownCommand(UINT command) const { return m_known.count(command) != 0; }
    const std::vector<UINT>& Commands() const { return m_commands; }

    // The ids in order, separated by ",".
    std::wstring Save() const;
    // Replaces the commands with the saved ones; one text per entry dropped.
    std::vector<std::wstring> Load(const std::wstring& saved);

private:
    std::set<UINT> m_known;
    std::vector<UINT> m_commands;
};

} // namespace kit
