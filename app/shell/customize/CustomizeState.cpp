/*
 * Keeps the sheet's working copies of the host's data and answers the pages' questions about
 * commands. A caption comes from the string table, else from the menu text, else it is the bare
 * id. Apply hands the copies to the host's callback only after a page has marked a change.
 */
#include "shell/customize/CustomizeState.h"

#include "kit/app/ResourceChain.h"

CCustomizeState::CCustomizeState(const SCustomizeSheetHost& host)
    : m_categories(host.m_categories)
    , m_images(host.m_images)
    , m_toolbar(host.m_toolbar)
    , m_keys(host.m_keys)
    , m_apply(host.m_apply)
{
    // Indexes each command's menu text by id for Caption's fallback; when an id appears in two
    // categories, emplace keeps the first text.
    for (const kit::CommandCategory& category : m_categories)
        for (const kit::CommandItem& command : category.commands)
            m_menuTexts.emplace(command.id, command.text);
}

std::wstring CCustomizeState::Caption(UINT command) const
{
    const std::wstring caption = kit::PlainMenuText(kit::ResourceChain::Prompt(command).caption);
    if (!caption.empty())
        return caption;
    const auto menuText = m_menuTexts.find(command);
    return menuText != m_menuTexts.end() ? menuText->second : std::to_wstring(command);
}

std::vector<UINT> CCustomizeState::CategoryCommands(int index) const
{
    std::vector<UINT> commands;
    if (index >= 0 && static_cast<size_t>(index) < m_categories.size())
        for (const kit::CommandItem& command : m_categories[static_cast<size_t>(index)].commands)
            commands.push_back(command.id);
    return commands;
}

std::wstring CCustomizeState::Description(UINT command) const
{
    return kit::ResourceChain::Prompt(command).description;
}

void CCustomizeState::Apply()
{
    if (!m_changed)
        return;
    m_changed = false;
    if (m_apply)
        m_apply(m_toolbar, m_keys);
}
