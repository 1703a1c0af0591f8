/*
 * Holds one list column's layout and persists it as three DWORD values under a registry key of its
 * own; GetKeyPath names the key, Load reads it and keeps the current value for any missing or
 * out-of-range entry, and Save writes only a layout that passes the same range checks.
 */
#include "views/programlist/ProgramListColumn.h"

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/SettingsStore.h"
#include "foundation/StrFormat.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"

namespace {

// Value names under each column key, shared by Load and Save.
const wchar_t kValuePosition[] = L"Position";
const wchar_t kValueSize[] = L"Size";
const wchar_t kValueVisible[] = L"Visible";

} // namespace

// The sort text is formatted once from the caption, so changing m_sCaption later does not update
// it.
CProgramListColumn::CProgramListColumn(
    int itemIndex, int position, int width, int minWidth, int icon, bool visible, const std::wstring& caption)
    : m_sCaption(caption)
    , m_sSortText(kit::ResourceChain::Format(IDS_COL_SORT_BY, caption.c_str()))
    , m_nItemIndex(itemIndex)
    , m_nPosition(position)
    , m_nWidth(width)
    , m_nMinWidth(minWidth)
    , m_nIcon(icon)
    , m_bVisible(visible)
{
}

std::wstring CProgramListColumn::GetKeyPath() const
{
    // Indexes outside 0 to 99 give no path, since %02i would need a sign or a third digit; index 7
    // gives a key ending in col07.
    if (m_nItemIndex < 0 || m_nItemIndex >= 100)
        return std::wstring();
    return FormatW(L"%s\\%s\\col%02i", REG_KEY_SETTINGS, SET_COLUMNS_KEY, m_nItemIndex);
}

bool CProgramListColumn::Load()
{
    const std::wstring path = GetKeyPath();
    CRegKey key;
    // With no path or no key, Load fails and every field keeps its value.
    if (path.empty() || CQlbSettingsStore::OpenStoreKey(path, KEY_READ, key) != ERROR_SUCCESS)
        return false;
    // Values are taken as unsigned: a stored -1 is out of range, not a position.
    DWORD position = 0;
    DWORD size = 0;
    DWORD visible = 0;
    const bool hasPosition = CQlbSettingsStore::QueryDwordValue(key, kValuePosition, position) == ERROR_SUCCESS;
    const bool hasSize = CQlbSettingsStore::QueryDwordValue(key, kValueSize, size) == ERROR_SUCCESS;
    const bool hasVisible = CQlbSettingsStore::QueryDwordValue(key, kValueVisible, visible) == ERROR_SUCCESS;
    if (hasPosition && position < static_cast<DWORD>(kPositionCount))
        m_nPosition = static_cast<int>(position);
    // A width is taken only from m_nMinWidth to 1599; with a minimum of 40, both 30 and 1600 are
    // skipped.
    if (hasSize && size <= static_cast<DWORD>(kMaxWidth) && size >= static_cast<DWORD>(m_nMinWidth))
        m_nWidth = static_cast<int>(size);
    if (hasVisible)
        m_bVisible = visible != 0;
    // A missing value makes the result false even though the values that were read have been
    // applied.
    return hasPosition && hasSize && hasVisible;
}

bool CProgramListColumn::Save() const
{
    const std::wstring path = GetKeyPath();
    // Save refuses the same out-of-range layouts Load would ignore, so nothing it writes is
    // rejected on the next load.
    if (path.empty() || m_nPosition < 0 || m_nPosition >= kPositionCount || m_nWidth < m_nMinWidth
        || m_nWidth > kMaxWidth)
        return false;
    CRegKey key;
    if (CQlbSettingsStore::CreateStoreKey(path, KEY_WRITE, key) != ERROR_SUCCESS)
        return false;
    bool ok = key.SetDword(kValuePosition, static_cast<DWORD>(m_nPosition)) == ERROR_SUCCESS;
    // Each write runs even after an earlier one failed, because ok sits on the right; ok only
    // records whether all three succeeded.
    ok = key.SetDword(kValueSize, static_cast<DWORD>(m_nWidth)) == ERROR_SUCCESS && ok;
    ok = key.SetDword(kValueVisible, m_bVisible ? 1 : 0) == ERROR_SUCCESS && ok;
    return ok;
}
