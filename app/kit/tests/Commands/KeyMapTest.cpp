// The user's keys beside the built-in table: what may be assigned and to
// what, the table the frame gets, and the saved form read back.
#include "kit/frame/KeyMap.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The map from MakeMap has kCopy and kHelp in its built-in table and kUninstall, kExport and
// kStatusBar as the commands a user may assign. Any other id, such as 40000 below, is unknown to
// it.
const UINT kCopy = 57634;
const UINT kHelp = 32834;
const UINT kUninstall = 32808;
const UINT kExport = 32786;
const UINT kStatusBar = 59393;

// Modifiers are accelerator flags without FVIRTKEY, and key is a virtual-key code: Ctrl+Shift+U is
// modifiers 12 (FCONTROL 8 + FSHIFT 4) and key 85.
const kit::ShortcutKey kCtrlShiftU { FCONTROL | FSHIFT, 'U' };
const kit::ShortcutKey kF8 { 0, VK_F8 };
const kit::ShortcutKey kShiftF8 { FSHIFT, VK_F8 };
const kit::ShortcutKey kCtrlC { FCONTROL, 'C' };

kit::KeyMap MakeMap()
{
    const std::vector<ACCEL> builtIn = {
        { FVIRTKEY | FCONTROL | FNOINVERT, 'C', kCopy },
        { FVIRTKEY | FNOINVERT, VK_F1, kHelp },
    };
    return kit::KeyMap(builtIn, { kUninstall, kExport, kStatusBar });
}

// Gives a printable "modifiers/key" form, such as "12/85" for kCtrlShiftU, so that a failed
// comparison shows both numbers.
std::string Describe(const kit::ShortcutKey& key)
{
    return std::to_string(key.modifiers) + "/" + std::to_string(key.key);
}

TEST(KeyMapTest, AssignFollowsTheRules)
{
    using Result = kit::KeyMap::AssignResult;
    struct Step {
        const char* name;
        UINT command;
        kit::ShortcutKey key;
        Result result;
        UINT previous;
        UINT runsAfter; // CommandOf(key) after the step
    };
    // The steps share one map and run in order, so each sees the keys left by the ones before.
    // "another command takes it" is Moved only because the first step gave Ctrl+Shift+U to
    // Uninstall. A refused key keeps its previous owner: the built-in Copy, or none (0).
    const Step steps[] = {
        { "a new key", kUninstall, kCtrlShiftU, Result::Assigned, 0, kUninstall },
        { "the same key again", kUninstall, kCtrlShiftU, Result::Assigned, 0, kUninstall },
        { "another command takes it", kExport, kCtrlShiftU, Result::Moved, kUninstall, kExport },
        { "a built-in key", kUninstall, kCtrlC, Result::BuiltIn, 0, kCopy },
        { "a built-in function key", kUninstall, { 0, VK_F1 }, Result::BuiltIn, 0, kHelp },
        { "an unknown command", 40000, kF8, Result::UnknownCommand, 0, 0 },
        { "a letter alone", kUninstall, { 0, 'U' }, Result::NotAllowed, 0, 0 },
        { "Shift and a letter", kUninstall, { FSHIFT, 'U' }, Result::NotAllowed, 0, 0 },
        { "a modifier alone", kUninstall, { FCONTROL, VK_CONTROL }, Result::NotAllowed, 0, 0 },
        { "Ctrl+Tab", kUninstall, { FCONTROL, VK_TAB }, Result::NotAllowed, 0, 0 },
        { "Escape", kUninstall, { 0, VK_ESCAPE }, Result::NotAllowed, 0, 0 },
        { "Alt+F4", kUninstall, { FALT, VK_F4 }, Result::NotAllowed, 0, 0 },
        { "Alt+Space", kUninstall, { FALT, VK_SPACE }, Result::NotAllowed, 0, 0 },
        // AltGr is Ctrl+Alt on many layouts: AltGr+Q types "@" on a German keyboard.
        { "Ctrl+Alt and a letter", kUninstall, { FCONTROL | FALT, 'Q' }, Result::NotAllowed, 0, 0 },
        { "Ctrl+Alt+Shift and a function key", kUninstall, { FCONTROL | FALT | FSHIFT, VK_F8 }, Result::NotAllowed, 0,
            0 },
        { "no key", kUninstall, { FCONTROL, 0 }, Result::NotAllowed, 0, 0 },
        { "a function key alone", kUninstall, kF8, Result::Assigned, 0, kUninstall },
        { "a second key of the command", kUninstall, kShiftF8, Result::Assigned, 0, kUninstall },
        { "Ctrl+Shift+F4", kStatusBar, { FCONTROL | FSHIFT, VK_F4 }, Result::Assigned, 0, kStatusBar },
    };
    kit::KeyMap map = MakeMap();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // previous starts at a value no step expects, so the check proves that Assign writes 0
        // when no command lost the key, rather than leaving it untouched.
        UINT previous = 12345;
        EXPECT_EQ(step.result, map.Assign(step.command, step.key, &previous));
        EXPECT_EQ(step.previous, previous);
        EXPECT_EQ(step.runsAfter, map.CommandOf(step.key));
    }
    // After the move, Ctrl+Shift+U belongs to Export alone. Uninstall keeps F8 and Shift+F8 in the
    // order they were assigned. The four user keys are these three plus Ctrl+Shift+F4 for the
    // status bar.
    EXPECT_TRUE(map.KeysOf(kExport) == std::vector<kit::ShortcutKey> { kCtrlShiftU });
    EXPECT_TRUE((map.KeysOf(kUninstall) == std::vector<kit::ShortcutKey> { kF8, kShiftF8 }));
    EXPECT_EQ(4u, map.UserKeys().size());
}

// The table holds the built-in entries first, in their own order, then the user keys in the order
// they were assigned, each given FVIRTKEY | FNOINVERT.
TEST(KeyMapTest, TheTableIsTheBuiltInOneThenTheUsersAndResetLeavesTheBuiltInOne)
{
    kit::KeyMap map = MakeMap();
    ASSERT_EQ(kit::KeyMap::AssignResult::Assigned, map.Assign(kUninstall, kCtrlShiftU));
    ASSERT_EQ(kit::KeyMap::AssignResult::Assigned, map.Assign(kStatusBar, kF8));
    const std::vector<ACCEL> table = map.Table();
    ASSERT_EQ(4u, table.size());
    const struct {
        BYTE fVirt;
        WORD key;
        WORD cmd;
    } expected[] = {
        { FVIRTKEY | FCONTROL | FNOINVERT, 'C', kCopy },
        { FVIRTKEY | FNOINVERT, VK_F1, kHelp },
        { FVIRTKEY | FNOINVERT | FCONTROL | FSHIFT, 'U', kUninstall },
        { FVIRTKEY | FNOINVERT, VK_F8, kStatusBar },
    };
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].fVirt, table[i].fVirt);
        EXPECT_EQ(expected[i].key, table[i].key);
        EXPECT_EQ(expected[i].cmd, table[i].cmd);
    }

    // Removing takes the user's keys only.
    EXPECT_FALSE(map.Remove(kCtrlC));
    EXPECT_EQ(kCopy, map.CommandOf(kCtrlC));
    EXPECT_TRUE(map.Remove(kF8));
    // F8 is gone after the first Remove, so a second Remove reports false and the key then runs no
    // command.
    EXPECT_FALSE(map.Remove(kF8));
    EXPECT_EQ(0u, map.CommandOf(kF8));

    // Reset clears only the user keys: the table shrinks back to its two built-in entries and
    // Ctrl+C still copies.
    map.Reset();
    EXPECT_TRUE(map.UserKeys().empty());
    EXPECT_EQ(2u, map.Table().size());
    EXPECT_EQ(0u, map.CommandOf(kCtrlShiftU));
    EXPECT_EQ(kCopy, map.CommandOf(kCtrlC));
}

TEST(KeyMapTest, TheSavedFormReadsBackAsItWasSaved)
{
    kit::KeyMap map = MakeMap();
    map.Assign(kUninstall, kCtrlShiftU);
    map.Assign(kStatusBar, kF8);
    map.Assign(kUninstall, { FALT | FSHIFT, VK_DELETE });
    const std::wstring saved = map.Save();
    // Each user key is saved as "command,modifiers,key", joined by ";" in assignment order.
    // Alt+Shift+Delete gives 20 (FALT 16 + FSHIFT 4) and 46 (VK_DELETE), and F8 is 119.
    EXPECT_EQ(L"32808,12,85;59393,0,119;32808,20,46", saved);

    kit::KeyMap readBack = MakeMap();
    readBack.Assign(kExport, kShiftF8); // replaced by what was saved
    // Load returns the entries it dropped, so empty means every entry was taken. It replaces the
    // user keys instead of adding to them, which is why Export loses Shift+F8.
    EXPECT_TRUE(readBack.Load(saved).empty());
    EXPECT_EQ(saved, readBack.Save());
    EXPECT_EQ(kUninstall, readBack.CommandOf({ FALT | FSHIFT, VK_DELETE }));
    EXPECT_EQ(0u, readBack.CommandOf(kShiftF8));

    // Loading an empty string clears the user keys.
    EXPECT_TRUE(readBack.Load(L"").empty());
    EXPECT_TRUE(readBack.UserKeys().empty());
}

TEST(KeyMapTest, WhatCannotBeTakenBackIsDroppedAndReported)
{
    const struct {
        const wchar_t* entry;
        const wchar_t* reason;
    } bad[] = {
        { L"junk", L"not a key entry" },
        { L"32808,12", L"not a key entry" },
        { L"32786,0,119,1", L"not a key entry" },
        { L"32808,-8,85", L"not a key entry" },
        { L"32808,12,300", L"not a key entry" },
        { L"32808,0,65", L"not a key a command may have" },
        { L"32808,64,119", L"not a key a command may have" },
        { L"32808,24,81", L"AltGr" },
        { L"32786,28,119", L"AltGr" },
        { L"32808,8,67", L"the key belongs to the program" },
        { L"40000,8,66", L"no such command" },
        { L"32786,12,85", L"the key is given twice" },
    };
    // The ";;" after each bad entry makes empty fields. These are skipped without a report, since
    // dropped must hold exactly one message per bad row, in order. The last row is refused because
    // the first entry already took Ctrl+Shift+U.
    std::wstring saved = L"32808,12,85;";
    for (const auto& row : bad)
        saved += std::wstring(row.entry) + L";;";
    saved += L"59393,0,119";

    kit::KeyMap map = MakeMap();
    const std::vector<std::wstring> dropped = map.Load(saved);
    EXPECT_EQ(L"32808,12,85;59393,0,119", map.Save());
    // The good entries on either side of the bad ones survive, so a bad entry never stops the rest
    // from loading.
    ASSERT_EQ(sizeof(bad) / sizeof(bad[0]), dropped.size());
    for (size_t i = 0; i < dropped.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(dropped[i]));
        // Each message quotes its entry in double quotes and names its reason, so both are
        // searched for.
        EXPECT_NE(std::wstring::npos, dropped[i].find(L"\"" + std::wstring(bad[i].entry) + L"\""));
        EXPECT_NE(std::wstring::npos, dropped[i].find(bad[i].reason));
    }
}

TEST(KeyMapTest, HotKeyValuesAndAcceleratorEntriesGiveTheSameKeys)
{
    const struct {
        WORD hotKey;
        kit::ShortcutKey key;
    } rows[] = {
        { MAKEWORD('U', HOTKEYF_CONTROL | HOTKEYF_SHIFT), kCtrlShiftU },
        { MAKEWORD(VK_F8, 0), kF8 },
        { MAKEWORD(VK_DELETE, HOTKEYF_ALT | HOTKEYF_CONTROL | HOTKEYF_EXT), { FALT | FCONTROL, VK_DELETE } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hotKey);
        const kit::ShortcutKey key = kit::ShortcutKey::FromHotKey(row.hotKey);
        EXPECT_EQ(Describe(row.key), Describe(key));
        EXPECT_EQ(row.hotKey, key.ToHotKey());
        const ACCEL entry = { static_cast<BYTE>(FVIRTKEY | FNOINVERT | row.key.modifiers), row.key.key, 1 };
        EXPECT_EQ(Describe(row.key), Describe(kit::ShortcutKey::FromAccel(entry)));
    }
    // An entry by character code is no virtual key.
    const ACCEL character = { FNOINVERT, 'c', 1 };
    EXPECT_EQ(0, kit::ShortcutKey::FromAccel(character).key);

    // Names come from the keyboard; the key itself stands last.
    EXPECT_EQ(L"F8", kF8.Name());
    // Names depend on the keyboard layout, so only the two "+" separators and the final "+U" are
    // checked.
    const std::wstring name = kCtrlShiftU.Name();
    EXPECT_EQ(2, std::count(name.begin(), name.end(), L'+')) << testing::PrintToString(name);
    EXPECT_EQ(L"+U", name.substr(name.size() - 2));
}

} // namespace
