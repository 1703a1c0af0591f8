/*
 * Keeps the toolbar's commands as an ordered vector, checked against a fixed set of allowed ids
 * given at construction. Add, Remove and Move change the vector in place. Save writes it as
 * decimal ids joined by commas. Load rebuilds it from that text under the same rules as Add and
 * returns one message for each entry it rejects.
 */
#include "kit/frame/QuickAccessList.h"

#include <algorithm>
#include <cwchar>

namespace kit {

QuickAccessList::QuickAccessList(std::set<UINT> commands)
    : m_known(std::move(commands))
{
}

bool QuickAccessList::Add(UINT command)
{
    // With the default constructor the allowed set is empty, so every Add fails.
    if (!IsKnownCommand(command) || Contains(command))
        return false;
    m_commands.push_back(command);
    return true;
}

bool QuickAccessList::Remove(UINT command)
{
    const auto found = std::find(m_commands.begin(), m_commands.end(), command);
    if (found == m_commands.end())
        return false;
    m_commands.erase(found);
    return true;
}

bool QuickAccessList::Move(UINT command, int delta)
{
    const auto found = std::find(m_commands.begin(), m_commands.end(), command);
    if (found == m_commands.end() || delta == 0)
        return false;
    // A move is one place whatever the size of delta: in [10, 20, 30], Move(30, -5) gives [10, 30,
    // 20], and Move(10, -1) fails because to would be -1.
    const long from = static_cast<long>(found - m_commands.begin());
    const long to = from + (delta < 0 ? -1 : 1);
    if (to < 0 || to >= static_cast<long>(m_commands.size()))
        return false;
    std::swap(m_commands[static_cast<size_t>(from)], m_commands[static_cast<size_t>(to)]);
    return true;
}

bool QuickAccessList::Contains(UINT command) const
{
    return std::find(m_commands.begin(), m_commands.end(), command) != m_commands.end();
}

std::wstring QuickAccessList::Save() const
{
    // For example, [57634, 57637] gives "57634,57637", and an empty list gives an empty string.
    std::wstring saved;
    for (UINT command : m_commands) {
        if (!saved.empty())
            saved += L',';
        saved += std::to_wstring(command);
    }
    return saved;
}

std::vector<std::wstring> QuickAccessList::Load(const std::wstring& saved)
{
    std::vector<std::wstring> dropped;
    m_commands.clear();
    size_t start = 0;
    // Empty text gives no entries. A trailing or doubled comma gives an empty entry, which is
    // skipped without a message: "1," keeps 1 and then finds "" at start 2.
    while (start <= saved.size() && !saved.empty()) {
        size_t end = saved.find(L',', start);
        if (end == std::wstring::npos)
            end = saved.size();
        const std::wstring entry = saved.substr(start, end - start);
        start = end + 1;
        if (entry.empty())
            continue;
        // The five-digit limit keeps wcstoul in range. "70000" passes the digit test but is over
        // 0xFFFF, and "0" is zero, so both are reported as not a command id; "12a" and "-5" fail
        // the digit test.
        const bool digits = entry.size() <= 5
            && std::all_of(entry.begin(), entry.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
        const unsigned long command = digits ? wcstoul(entry.c_str(), nullptr, 10) : 0;
        if (!digits || command == 0 || command > 0xFFFF)
            dropped.push_back(L"toolbar entry \"" + entry + L"\" dropped: not a command id");
        else if (!IsKnownCommand(static_cast<UINT>(command)))
            dropped.push_back(L"toolbar entry \"" + entry + L"\" dropped: no such command");
        else if (Contains(static_cast<UINT>(command)))
            dropped.push_back(L"toolbar entry \"" + entry + L"\" dropped: given twice");
        else
            m_commands.push_back(static_cast<UINT>(command));
    }
    return dropped;
}

} // namespace kit
