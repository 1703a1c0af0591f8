#pragma once
// The user's shortcut keys beside the program's built-in accelerators.
//
// A key is a virtual key with its modifiers. The built-in table is fixed: a
// user's key may not take one of its keys. Each user's key runs one command
// of the commands the map was given; a command may have several keys, and
// assigning a key that another command has moves it. The saved form holds
// the user's keys only. Loading it drops, and reports, whatever cannot be
// taken back as it stands: a malformed entry, a key that is not allowed, a
// built-in key, a command the program no longer has, a key given twice.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace kit {

struct ShortcutKey {
    BYTE modifiers = 0; // FCONTROL, FSHIFT, FALT
    WORD key = 0; // virtual-key code

    bool operator==(const ShortcutKey& other) const { return modifiers == other.modifiers && key == other.key; }
    bool operator!=(const ShortcutKey& other) const { return !(*this == other); }

    // From a hot-key control's value (HKM_GETHOTKEY) and back.
    static ShortcutKey FromHotKey(WORD hotKey);
    WORD ToHotKey() const;
    // The key of an accelerator entry; {0, 0} for an entry by character code.
    static ShortcutKey FromAccel(const ACCEL& entry);
    // "Ctrl+Shift+U" from the keyboard's own key names.
    std::wstring Name() const;
};

class KeyMap {
public:
    struct Binding {
        UINT command;
        ShortcutKey key;
    };

    enum class AssignResult {
        Assigned, // new, or already this command's
        Moved, // taken from another command
        NotAllowed, // see IsAllowed
        BuiltIn, // a key of the built-in table
        UnknownCommand,
    };

    KeyMap() = default;
    // commands: those a user's key may run.
    KeyMap(std::vector<ACCEL> builtIn, std::set<UINT> commands);

    // A key may stand for a command: not a modifier alone, not Tab or Escape;
    // without Ctrl or Alt only a function key (so that typing stays typing);
    // not Ctrl and Alt together (IsAltGr); not Alt+F4 or Alt+Space, which
    // belong to the window.
    static bool IsAllowed(const ShortcutKey& key);
    // Ctrl and Alt together: on many keyboard layouts that is AltGr, which
    // types characters, so no command may take it.
    static bool IsAltGr(const ShortcutKey& key);

    // previous (may be null) receives the command the key was taken from, else 0.
    AssignResult Assign(UINT command, const ShortcutKey& key, UINT* previous = nullptr);
    // A user's key; false when the user has no such key.
    bool Remove(const ShortcutKey& key);
    // Drops every user's key.
    void Reset();

    // The command a key runs, the user's or a built-in one; 0 when none.
    UINT CommandOf(const ShortcutKey& key) const;
    bool IsBuiltIn(const ShortcutKey& key) const;
    bool IsKnownCommand(UINT command) const { return m_commands.count(command) != 0; }
    // The user's keys of a command, in the order they were given.
    std::vector<ShortcutKey> KeysOf(UINT command) const;
    const std::vector<Binding>& UserKeys() const { return m_user; }

    // The accelerator table: the built-in entries, then the user's.
    std::vector<ACCEL> Table() const;

    // "command,modifiers,key" per user's key, separated by ";".
    std::wstring Save() const;
    // Replaces the user's keys with the saved ones; one text per entry dropped.
    std::vector<std::wstring> Load(const std::wstring& saved);

private:
    std::vector<ACCEL> m_builtIn;
    std::set<UINT> m_commands;
    std::vector<Binding> m_user;
};

} // namespace kit
