/*
 * Turns shortcut keys into and out of hot-key control values, accelerator entries and display
 * names, and keeps the user's bindings checked against the built-in table and the known commands.
 * Assign, Remove, Reset and Load change the user's list. Table joins the built-in entries with the
 * user's into the vector form that FrameWnd::SetAcceleratorTable takes. Save writes the user's
 * list as text that Load reads back, with the same checks Assign makes.
 */
#include "kit/frame/KeyMap.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

namespace kit {

namespace {

    // The three modifier bits of an ACCEL's fVirt; FVIRTKEY and FNOINVERT are masked off so that
    // keys compare by modifiers alone.
    const BYTE kModifierMask = FCONTROL | FSHIFT | FALT;

    // Both the generic and the left or right codes, and the Windows keys, since any of them can
    // arrive as the key itself.
    bool IsModifierKey(WORD key)
    {
        switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
            return true;
        default:
            return false;
        }
    }

    // Keys whose scan code needs the extended bit for their own name.
    bool IsExtendedKey(WORD key)
    {
        return (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE || key == VK_DIVIDE
            || key == VK_NUMLOCK;
    }

    std::wstring KeyNameOf(WORD key)
    {
        // GetKeyNameTextW reads the scan code from bits 16 to 23 and the extended flag from bit
        // 24. A key without a scan code (0) skips the call and takes the fallbacks below.
        LONG scan = static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
        if (IsExtendedKey(key))
            scan |= 1 << 24;
        wchar_t name[64] = L"";
        if (scan != 0 && GetKeyNameTextW(scan, name, 64) > 0)
            return name;
        // For example VK_F13 gives 13 - 1 + 1 = "F13".
        if (key >= VK_F1 && key <= VK_F24)
            return L"F" + std::to_wstring(key - VK_F1 + 1);
        // Virtual-key codes for digits and letters equal their characters; anything else shows as
        // hex, so code 200 becomes "0xC8".
        if ((key >= L'0' && key <= L'9') || (key >= L'A' && key <= L'Z'))
            return std::wstring(1, static_cast<wchar_t>(key));
        wchar_t code[16];
        swprintf(code, 16, L"0x%02X", key);
        return code;
    }

    // A modifier's name from the keyboard, or the usual English one.
    std::wstring ModifierName(WORD key, const wchar_t* fallback)
    {
        LONG scan = static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
        wchar_t name[64] = L"";
        if (scan != 0 && GetKeyNameTextW(scan, name, 64) > 0)
            return name;
        return fallback;
    }

    // A whole decimal number of at most `limit`; false for anything else.
    bool ParseNumber(const std::wstring& text, unsigned long limit, unsigned long& value)
    {
        // Ten digits at most with all of them digits; a larger value overflows wcstoul to
        // ULONG_MAX, which is above every limit used here, so it is refused.
        if (text.empty() || text.size() > 10
            || !std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            return false;
        value = wcstoul(text.c_str(), nullptr, 10);
        return value <= limit;
    }

    // Empty parts are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty part.
    std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator)
    {
        std::vector<std::wstring> parts;
        size_t start = 0;
        for (;;) {
            const size_t end = text.find(separator, start);
            parts.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (end == std::wstring::npos)
                return parts;
            start = end + 1;
        }
    }

} // namespace

ShortcutKey ShortcutKey::FromHotKey(WORD hotKey)
{
    // The low byte is the virtual key and the high byte the HOTKEYF flags; HOTKEYF_EXT is dropped,
    // as a ShortcutKey has no bit for it.
    const BYTE flags = HIBYTE(hotKey);
    ShortcutKey result;
    result.key = LOBYTE(hotKey);
    if (flags & HOTKEYF_CONTROL)
        result.modifiers |= FCONTROL;
    if (flags & HOTKEYF_SHIFT)
        result.modifiers |= FSHIFT;
    if (flags & HOTKEYF_ALT)
        result.modifiers |= FALT;
    return result;
}

WORD ShortcutKey::ToHotKey() const
{
    BYTE flags = 0;
    if (modifiers & FCONTROL)
        flags |= HOTKEYF_CONTROL;
    if (modifiers & FSHIFT)
        flags |= HOTKEYF_SHIFT;
    if (modifiers & FALT)
        flags |= HOTKEYF_ALT;
    // The extended flag tells the control which of two keys sharing a scan code was meant, such as
    // an arrow key rather than the keypad key.
    if (IsExtendedKey(key))
        flags |= HOTKEYF_EXT;
    return MAKEWORD(static_cast<BYTE>(key), flags);
}

ShortcutKey ShortcutKey::FromAccel(const ACCEL& entry)
{
    // A character-code entry gives {0, 0}, which never matches an allowed key, since IsAllowed
    // refuses key 0.
    if (!(entry.fVirt & FVIRTKEY))
        return ShortcutKey();
    return ShortcutKey { static_cast<BYTE>(entry.fVirt & kModifierMask), entry.key };
}

std::wstring ShortcutKey::Name() const
{
    std::wstring name;
    if (modifiers & FCONTROL)
        name += ModifierName(VK_CONTROL, L"Ctrl") + L"+";
    if (modifiers & FSHIFT)
        name += ModifierName(VK_SHIFT, L"Shift") + L"+";
    if (modifiers & FALT)
        name += ModifierName(VK_MENU, L"Alt") + L"+";
    return name + KeyNameOf(key);
}

KeyMap::KeyMap(std::vector<ACCEL> builtIn, std::set<UINT> commands)
    : m_builtIn(std::move(builtIn))
    , m_commands(std::move(commands))
{
}

bool KeyMap::IsAllowed(const ShortcutKey& key)
{
    if (key.key == 0 || key.key > 0xFE || (key.modifiers & ~kModifierMask) != 0 || IsModifierKey(key.key)
        || key.key == VK_TAB || key.key == VK_ESCAPE)
        return false;
    const bool control = (key.modifiers & FCONTROL) != 0;
    const bool alt = (key.modifiers & FALT) != 0;
    // Without Ctrl or Alt, Shift+F5 passes but Shift+A does not.
    if (!control && !alt)
        return key.key >= VK_F1 && key.key <= VK_F24;
    if (IsAltGr(key))
        return false;
    if (alt && (key.key == VK_F4 || key.key == VK_SPACE))
        return false;
    return true;
}

bool KeyMap::IsAltGr(const ShortcutKey& key) { return (key.modifiers & (FCONTROL | FALT)) == (FCONTROL | FALT); }

KeyMap::AssignResult KeyMap::Assign(UINT command, const ShortcutKey& key, UINT* previous)
{
    if (previous != nullptr)
        *previous = 0;
    if (!IsKnownCommand(command))
        return AssignResult::UnknownCommand;
    if (!IsAllowed(key))
        return AssignResult::NotAllowed;
    if (IsBuiltIn(key))
        return AssignResult::BuiltIn;
    // A key occurs at most once among the user's bindings, as both Assign and Load keep it. With
    // Ctrl+K on command 100, Assign(200, Ctrl+K) rebinds it, sets previous to 100 and returns
    // Moved.
    for (Binding& binding : m_user) {
        if (binding.key != key)
            continue;
        if (binding.command == command)
            return AssignResult::Assigned;
        if (previous != nullptr)
            *previous = binding.command;
        binding.command = command;
        return AssignResult::Moved;
    }
    m_user.push_back(Binding { command, key });
    return AssignResult::Assigned;
}

bool KeyMap::Remove(const ShortcutKey& key)
{
    const auto found
        = std::find_if(m_user.begin(), m_user.end(), [&key](const Binding& binding) { return binding.key == key; });
    if (found == m_user.end())
        return false;
    m_user.erase(found);
    return true;
}

void KeyMap::Reset() { m_user.clear(); }

UINT KeyMap::CommandOf(const ShortcutKey& key) const
{
    // The built-in table is searched first; user keys never repeat a built-in one, because Assign
    // and Load refuse those keys.
    for (const ACCEL& entry : m_builtIn) {
        if (ShortcutKey::FromAccel(entry) == key)
            return entry.cmd;
    }
    for (const Binding& binding : m_user) {
        if (binding.key == key)
            return binding.command;
    }
    return 0;
}

bool KeyMap::IsBuiltIn(const ShortcutKey& key) const
{
    return std::any_of(m_builtIn.begin(), m_builtIn.end(),
        [&key](const ACCEL& entry) { return key.key != 0 && ShortcutKey::FromAccel(entry) == key; });
}

std::vector<ShortcutKey> KeyMap::KeysOf(UINT command) const
{
    std::vector<ShortcutKey> keys;
    for (const Binding& binding : m_user) {
        if (binding.command == command)
            keys.push_back(binding.key);
    }
    return keys;
}

std::vector<ACCEL> KeyMap::Table() const
{
    std::vector<ACCEL> table = m_builtIn;
    for (const Binding& binding : m_user) {
        ACCEL entry = {};
        // FNOINVERT keeps the menu bar from highlighting a top-level item when the key is used.
        entry.fVirt = static_cast<BYTE>(FVIRTKEY | FNOINVERT | binding.key.modifiers);
        entry.key = binding.key.key;
        entry.cmd = static_cast<WORD>(binding.command);
        table.push_back(entry);
    }
    return table;
}

std::wstring KeyMap::Save() const
{
    std::wstring saved;
    for (const Binding& binding : m_user) {
        if (!saved.empty())
            saved += L';';
        // Ctrl+K on command 100 saves as "100,8,75" (FCONTROL is 8, 'K' is 75).
        saved += std::to_wstring(binding.command) + L',' + std::to_wstring(binding.key.modifiers) + L','
            + std::to_wstring(binding.key.key);
    }
    return saved;
}

std::vector<std::wstring> KeyMap::Load(const std::wstring& saved)
{
    std::vector<std::wstring> dropped;
    // Cleared first, so an empty or entirely dropped text leaves no user keys.
    m_user.clear();
    if (saved.empty())
        return dropped;
    for (const std::wstring& entry : Split(saved, L';')) {
        if (entry.empty())
            continue;
        const std::vector<std::wstring> fields = Split(entry, L',');
        unsigned long command = 0;
        unsigned long modifiers = 0;
        unsigned long key = 0;
        const auto drop = [&dropped, &entry](const wchar_t* reason) {
            dropped.push_back(L"key \"" + entry + L"\" dropped: " + reason);
        };
        // The limits match what the fields must fit into: a WORD command in ACCEL, and a BYTE for
        // the modifiers and for the key.
        if (fields.size() != 3 || !ParseNumber(fields[0], 0xFFFF, command) || !ParseNumber(fields[1], 0xFF, modifiers)
            || !ParseNumber(fields[2], 0xFF, key)) {
            drop(L"not a key entry");
            continue;
        }
        const ShortcutKey shortcut { static_cast<BYTE>(modifiers), static_cast<WORD>(key) };
        // The first failing check gives the reason. AltGr comes before IsAllowed, which also
        // refuses it, so that it gets its own message.
        if (IsAltGr(shortcut))
            drop(L"Ctrl+Alt is AltGr on many keyboards and types characters");
        else if (!IsAllowed(shortcut))
            drop(L"not a key a command may have");
        else if (IsBuiltIn(shortcut))
            drop(L"the key belongs to the program");
        else if (!IsKnownCommand(command))
            drop(L"no such command");
        else if (CommandOf(shortcut) != 0)
            drop(L"the key is given twice");
        else
            m_user.push_back(Binding { static_cast<UINT>(command), shortcut });
    }
    return dropped;
}

} // namespace kit
