/*
 * Builds the program list's column definitions from a fixed default table, and replaces them with
 * a saved layout only when every column of that layout loads. Init adds the defaults first because
 * LoadColumns reads into the definitions that are already present. A failed or partial load clears
 * them all and adds the defaults again. The collection owns its definitions and finds them by a
 * linear scan, by position or by item index.
 */
#include "views/programlist/ProgramListColumns.h"

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/SettingsStore.h"
#include "kit/app/Dpi.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"

namespace {

const wchar_t kComponent[] = L"Columns";

struct SDefaultColumn {
    int position;
    int itemIndex;
    UINT caption;
    int width; // at 96 DPI
    int minWidth; // pixels as given (see kScaledMin)
    bool scaleMin;
    int icon;
    bool visible;
};

// The rating column is 5 pixels wider than its stars; the check column's
// minimum is not scaled.
const SDefaultColumn kDefaults[] = {
    { 0, 0, IDS_COL_REGKEY, 100, 0, false, -1, false },
    { 1, 1, IDS_COL_PROGRAM, 250, 0, false, -1, false },
    { 2, 2, IDS_COL_INCLUDE, 20, 20, false, 5, true },
    { 3, 3, IDS_COL_STATUS, 20, 0, false, -1, true },
    { 4, 4, IDS_COL_NAME, 250, 0, false, -1, true },
    { 5, 5, IDS_COL_PUBLISHER, 200, 0, false, -1, false },
    { 6, 10, IDS_COL_SECURITY_LEVEL, 56, 0, false, -1, true },
    { 7, 6, IDS_COL_INSTALLED_VERSION, 70, 0, false, -1, true },
    { 8, 7, IDS_COL_CURRENT_VERSION, 70, 0, false, -1, true },
    { 9, 8, IDS_COL_LAST_MINOR, 70, 0, false, -1, true },
    { 10, 9, IDS_COL_FOUND_ON, 65, 0, false, -1, true },
    { 11, 11, IDS_COL_INFORMATION, 80, 79, true, -1, false },
    { 12, 12, IDS_COL_NEWS, 80, 79, true, -1, true },
    { 13, 13, IDS_COL_DOWNLOAD, 80, 79, true, -1, true },
    { 14, 17, IDS_COL_DIRECT_DOWNLOAD, 80, 79, true, -1, true },
    { 15, 14, IDS_COL_PURCHASE, 80, 79, true, -1, false },
    { 16, 15, IDS_COL_YOUR_RATING, 53, 53, true, -1, true },
    { 17, 16, IDS_COL_AVERAGE_RATING, 53, 53, true, -1, true },
};

// Item index of the rating column that AddDefaults widens by kRatingExtra, both its width and its
// minimum.
const int kYourRatingItem = 15;
const int kRatingExtra = 5;

} // namespace

void CProgramListColumns::Init()
{
    AddDefaults();
    // Both the store key and a complete load are needed. Otherwise the defaults are rebuilt from
    // scratch, since LoadColumns may already have overwritten some of them before a later column
    // failed.
    CRegKey key;
    const std::wstring path = std::wstring(REG_KEY_SETTINGS) + L"\\" + SET_COLUMNS_KEY;
    if (CQlbSettingsStore::OpenStoreKey(path, KEY_READ, key) == ERROR_SUCCESS && LoadColumns()) {
        m_bSaved = true;
        return;
    }
    RemoveAllColumns();
    AddDefaults();
}

void CProgramListColumns::AddDefaults()
{
    GetAppLog().Write(LOG_INF, kComponent, L"init");
    for (const SDefaultColumn& column : kDefaults) {
        // At 96 DPI, where the table's widths stand as written, item 15 gets width 53 + 5 = 58 and
        // minimum 53 + 5 = 58. The check column keeps its minimum of 20 at any scale.
        int width = kit::Dpi::Scale(column.width);
        int minWidth = column.scaleMin ? kit::Dpi::Scale(column.minWidth) : column.minWidth;
        if (column.itemIndex == kYourRatingItem) {
            width += kRatingExtra;
            minWidth += kRatingExtra;
        }
        AddColumn(column.itemIndex, column.position, width, minWidth, column.icon, column.visible,
            kit::ResourceChain::String(column.caption));
    }
}

void CProgramListColumns::AddColumn(
    int itemIndex, int position, int width, int minWidth, int icon, bool visible, const std::wstring& caption)
{
    // The first definition of an item index wins, so adding the defaults again without
    // RemoveAllColumns changes nothing.
    if (FindByItemIndex(itemIndex))
        return;
    m_columns.push_back(
        std::make_unique<CProgramListColumn>(itemIndex, position, width, minWidth, icon, visible, caption));
}

CProgramListColumn* CProgramListColumns::FindByPosition(int position) const
{
    for (const auto& column : m_columns) {
        if (column->m_nPosition == position)
            return column.get();
    }
    return nullptr;
}

CProgramListColumn* CProgramListColumns::FindByItemIndex(int itemIndex) const
{
    for (const auto& column : m_columns) {
        if (column->m_nItemIndex == itemIndex)
            return column.get();
    }
    return nullptr;
}

bool CProgramListColumns::LoadColumns()
{
    // A throwaway definition of the last item index gives the key path to probe. Without that key
    // the saved layout counts as incomplete and no column is read.
    CProgramListColumn last(kLastItemIndex, 0, 0, 0, -1, false, std::wstring());
    CRegKey key;
    if (CQlbSettingsStore::OpenStoreKey(last.GetKeyPath(), KEY_READ, key) != ERROR_SUCCESS)
        return false;
    bool complete = true;
    // Load comes before the && so that every column is still read after one fails. The result is
    // false when any of them failed.
    for (const auto& column : m_columns)
        complete = column->Load() && complete;
    return complete;
}

void CProgramListColumns::SaveColumns() const
{
    for (const auto& column : m_columns)
        column->Save();
}

void CProgramListColumns::RemoveAllColumns()
{
    GetAppLog().Write(LOG_INF, kComponent, L"remove all");
    m_columns.clear();
}
