/*
 * Builds command categories from a menu bar. Each top-level popup becomes a category named by its
 * plain text, with every command found in it and its nested submenus. CommandsOf flattens their
 * ids into a set. PlainMenuText and LiteralMenuText convert between menu text with '&' mnemonics
 * and plain display text.
 */
#include "kit/frame/CommandCategories.h"

namespace kit {

namespace {

    std::wstring ItemText(HMENU menu, int position)
    {
        wchar_t text[256] = L"";
        MENUITEMINFOW item = {};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_STRING;
        item.dwTypeData = text;
        // cch is the buffer's size in characters.
        item.cch = 256;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item))
            return std::wstring();
        return PlainMenuText(text);
    }

    void CollectCommands(HMENU menu, std::vector<CommandItem>& commands)
    {
        const int count = ::GetMenuItemCount(menu);
        for (int position = 0; position < count; ++position) {
            MENUITEMINFOW item = {};
            item.cbSize = sizeof(item);
            item.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
            // Separators and items whose information cannot be read are skipped.
            if (!::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item) || (item.fType & MFT_SEPARATOR))
                continue;
            // Submenus are flattened into the same category, and items with id 0 are left out.
            if (item.hSubMenu != nullptr)
                CollectCommands(item.hSubMenu, commands);
            else if (item.wID != 0)
                commands.push_back(CommandItem { item.wID, ItemText(menu, position) });
        }
    }

} // namespace

std::vector<CommandCategory> CategoriesOfMenu(HMENU menuBar)
{
    std::vector<CommandCategory> categories;
    if (menuBar == nullptr)
        return categories;
    const int count = ::GetMenuItemCount(menuBar);
    for (int position = 0; position < count; ++position) {
        HMENU popup = ::GetSubMenu(menuBar, position);
        // Top-level items without a popup make no category.
        if (popup == nullptr)
            continue;
        CommandCategory category;
        category.name = ItemText(menuBar, position);
        CollectCommands(popup, category.commands);
        categories.push_back(category);
    }
    return categories;
}

std::set<UINT> CommandsOf(const std::vector<CommandCategory>& categories)
{
    std::set<UINT> commands;
    // An id found in several categories appears once.
    for (const CommandCategory& category : categories)
        for (const CommandItem& command : category.commands)
            commands.insert(command.id);
    return commands;
}

std::wstring PlainMenuText(const std::wstring& text)
{
    std::wstring plain;
    // Text stops at the first tab, and '&' takes the next character as it is. For example, "Save
    // &As...\tCtrl+S" gives "Save As...", "&&" gives "&", and a final '&' is kept.
    for (size_t i = 0; i < text.size() && text[i] != L'\t'; ++i) {
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

std::wstring LiteralMenuText(const std::wstring& text)
{
    std::wstring literal;
    literal.reserve(text.size());
    for (wchar_t c : text) {
        literal += c;
        // Each '&' is doubled, so "A&B" becomes "A&&B" and shows its '&' in a menu.
        if (c == L'&')
            literal += c;
    }
    return literal;
}

} // namespace kit
