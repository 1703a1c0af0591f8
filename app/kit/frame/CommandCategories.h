#pragma once
// The program's commands grouped as its menu bar groups them: one category
// per pop-up of the bar, in order, holding the commands of the pop-up and of
// its sub-menus in menu order. Texts are the menu's, without the "&" marks
// and without the key names after a tab.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace kit {

struct CommandItem {
    UINT id = 0;
    std::wstring text;
};

struct CommandCategory {
    std::wstring name;
    std::vector<CommandItem> commands;
};

// Empty for a null menu.
std::vector<CommandCategory> CategoriesOfMenu(HMENU menuBar);
// Every command of the categories.
std::set<UINT> CommandsOf(const std::vector<CommandCategory>& categories);
// A menu or caption text without "&" marks ("&&" stays one "&") and without what follows a tab.
std::wstring PlainMenuText(const std::wstring& text);
// The other way: a name (a list's title, a program's) that a menu item, a
// button or a tab shows as it is, each "&" doubled so that none marks a key.
std::wstring LiteralMenuText(const std::wstring& text);

} // namespace kit
