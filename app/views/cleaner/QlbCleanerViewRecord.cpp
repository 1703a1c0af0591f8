/*
 * Turns an orphaned entry into a grid row. Update copies the entry's fields, marks the row touched
 * for the cleaner view's refill and rebuilds the cells. IsRow tells that refill whether an entry
 * belongs to this row.
 */
#include "views/cleaner/QlbCleanerViewRecord.h"

#include "inventory/model/ZombieItem.h"
#include "res/resource.h"
#include "views/ResText.h"

CQlbCleanerViewRecord::CQlbCleanerViewRecord(const CZombieItem& entry) { Update(entry); }

void CQlbCleanerViewRecord::Update(const CZombieItem& entry)
{
    m_sFullKeyPath = entry.GetFullKeyPath();
    m_sDisplayName = entry.GetDisplayName();
    m_sPublisher = entry.GetPublisher();
    m_sVersion = entry.GetVersion().GetText();
    m_dVersionKey = entry.GetVersion().GetKey();
    m_b64BitView = entry.m_n64BitView != 0;
    m_bMachineHive = entry.m_nMachineHive != 0;
    // The cleaner view clears this after each refill; a row still false at the next refill had no
    // matching entry and is removed.
    m_bTouched = true;
    CreateItems();
}

void CQlbCleanerViewRecord::CreateItems()
{
    std::vector<kit::ReportCell>& cells = Cells();
    // Assigning anew drops the previous cells, so the view cell is empty again for a user-hive
    // entry.
    cells.assign(CLEANER_CELL_COUNT, kit::ReportCell());
    cells[CLEANER_TYPE].icon = 0;
    // Name and publisher sort by their text, so the columns sort alphabetically.
    cells[CLEANER_NAME] = kit::ReportCell::Text(m_sDisplayName);
    cells[CLEANER_PUBLISHER] = kit::ReportCell::Text(m_sPublisher);
    // The version sorts by its numeric key rather than by its text.
    cells[CLEANER_VERSION] = kit::ReportCell::Number(m_sVersion, m_dVersionKey);
    cells[CLEANER_KEY] = kit::ReportCell::Text(m_sFullKeyPath);
    cells[CLEANER_64BIT] = kit::ReportCell::Number(m_b64BitView ? L"1" : L"0", m_b64BitView ? 1 : 0);
    cells[CLEANER_HIDDEN_NAME] = kit::ReportCell::Text(m_sDisplayName);
    // The user hive's key is the same in both views.
    if (m_bMachineHive)
        cells[CLEANER_VIEW] = kit::ReportCell::Text(ResText(m_b64BitView ? IDS_CLEANER_VIEW_64 : IDS_CLEANER_VIEW_32));
}

bool CQlbCleanerViewRecord::IsRow(const CZombieItem& entry) const
{
    return m_sFullKeyPath == entry.GetFullKeyPath() && m_b64BitView == (entry.m_n64BitView != 0)
        && m_bMachineHive == (entry.m_nMachineHive != 0);
}
