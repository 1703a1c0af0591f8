/*
 * Builds the three kinds of report cell and looks up a record's cells by column item index. The
 * lookups return null for any index outside the cell vector, which is how a short or empty record
 * reads as empty.
 */
#include "kit/controls/ReportRecord.h"

namespace kit {

ReportCell ReportCell::Text(std::wstring text)
{
    ReportCell cell;
    cell.text = std::move(text);
    return cell;
}

ReportCell ReportCell::Number(std::wstring text, double value)
{
    ReportCell cell;
    cell.text = std::move(text);
    cell.value = value;
    // The shown text and the sort value are independent: the text is never parsed.
    cell.sortByValue = true;
    return cell;
}

ReportCell ReportCell::Check(bool checked, bool editable)
{
    ReportCell cell;
    // A check cell has no text, so text filtering never matches it.
    cell.check = checked ? CheckState::Checked : CheckState::Unchecked;
    cell.checkEditable = editable;
    return cell;
}

const ReportCell* ReportRecord::Cell(int itemIndex) const
{
    // Negative indexes and indexes past the last cell both give null rather than failing.
    if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= m_cells.size())
        return nullptr;
    return &m_cells[static_cast<size_t>(itemIndex)];
}

ReportCell* ReportRecord::Cell(int itemIndex)
{
    if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= m_cells.size())
        return nullptr;
    return &m_cells[static_cast<size_t>(itemIndex)];
}

} // namespace kit
