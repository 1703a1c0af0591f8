/*
 * Holds the records behind a report grid and turns them into rows that a grid can show. Records
 * are owned by the model in the order they were added. Populate() rebuilds m_rows as plain
 * pointers into those records, filtered and then stable-sorted by one column through Compare().
 * RowOf() answers the reverse question, record to row, from a map that is rebuilt lazily. That map
 * is marked stale whenever Populate(), Remove() or RemoveAt() change the rows. Between Populate()
 * calls, removing a record only nulls its row, so row numbers stay put.
 */
#include "kit/controls/ReportModel.h"

#include <algorithm>

namespace kit {
namespace {

    // Stands in for a missing cell, so comparison treats it as empty text, value 0 and no check
    // box.
    const ReportCell& EmptyCell()
    {
        static const ReportCell empty;
        return empty;
    }

    int CompareText(const std::wstring& a, const std::wstring& b)
    {
        // The comparison follows the user's locale and ignores case. It returns CSTR_LESS_THAN
        // (1), CSTR_EQUAL (2) or CSTR_GREATER_THAN (3), and 0 on failure.
        int result = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
            b.c_str(), static_cast<int>(b.size()));
        if (result == 0) // cannot compare (should not happen): fall back to code units
            return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
        // Maps 1, 2 and 3 to -1, 0 and 1. For example, "apple" against "Banana" gives
        // CSTR_LESS_THAN (1), and 1 - 2 = -1.
        return result - CSTR_EQUAL;
    }

    void ToUpper(const std::wstring& text, std::wstring& upper)
    {
        // The output is sized to the input's length, so the caller's buffer can be reused from
        // cell to cell. Empty text leaves it empty and skips the call.
        upper.resize(text.size());
        if (!text.empty()) {
            LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()), &upper[0],
                static_cast<int>(upper.size()));
        }
    }

} // namespace

ReportRecord& ReportModel::Add(std::unique_ptr<ReportRecord> record)
{
    // A null record is replaced by an empty one, so the returned reference is always valid. The
    // new record gets no row until the next Populate().
    if (!record)
        record = std::make_unique<ReportRecord>();
    m_records.push_back(std::move(record));
    return *m_records.back();
}

ReportRecord& ReportModel::Add(std::vector<ReportCell> cells)
{
    return Add(std::make_unique<ReportRecord>(std::move(cells)));
}

void ReportModel::DropRow(const ReportRecord* record)
{
    // The row slot is nulled rather than erased, so the rows after it keep their numbers. The
    // record-to-row map becomes stale and is rebuilt by the next RowOf().
    auto it = std::find(m_rows.begin(), m_rows.end(), record);
    if (it != m_rows.end()) {
        *it = nullptr;
        m_rowOfValid = false;
    }
}

bool ReportModel::Remove(const ReportRecord* record)
{
    auto it = std::find_if(m_records.begin(), m_records.end(), [record](const auto& r) { return r.get() == record; });
    if (it == m_records.end())
        return false;
    // The row is dropped before the erase destroys the record, so m_rows never keeps a pointer to
    // a dead record.
    DropRow(record);
    m_records.erase(it);
    return true;
}

void ReportModel::RemoveAt(size_t index)
{
    // An index past the end is ignored silently.
    if (index >= m_records.size())
        return;
    DropRow(m_records[index].get());
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index));
}

void ReportModel::Clear()
{
    m_rows.clear();
    m_rowOf.clear();
    // An empty map matches the empty rows, so it counts as up to date.
    m_rowOfValid = true;
    m_records.clear();
}

void ReportModel::SetSort(int column, bool ascending)
{
    // A column that ReportColumns rejects is stored as -1, which means no sort.
    m_sortColumn = m_columns.IsValid(column) ? column : -1;
    m_ascending = ascending;
}

int ReportModel::Compare(const ReportRecord& a, const ReportRecord& b, int column) const
{
    if (!m_columns.IsValid(column))
        return 0;
    // Columns are addressed by their item index into each record's cells, not by their display
    // position.
    int item = m_columns.At(column).itemIndex;
    const ReportCell* cellA = a.Cell(item);
    const ReportCell* cellB = b.Cell(item);
    const ReportCell& x = cellA ? *cellA : EmptyCell();
    const ReportCell& y = cellB ? *cellB : EmptyCell();
    // If either cell has a check box, only the checked state counts, and unchecked sorts first. A
    // missing cell counts as unchecked.
    if (x.check != CheckState::None || y.check != CheckState::None)
        return static_cast<int>(x.IsChecked()) - static_cast<int>(y.IsChecked());
    // If either cell sorts by value, both are compared by value. A text cell then counts as 0:
    // Number 5 against a text cell gives 1.
    if (x.sortByValue || y.sortByValue)
        return x.value < y.value ? -1 : (y.value < x.value ? 1 : 0);
    return CompareText(x.text, y.text);
}

bool ReportModel::PassesFilter(const ReportRecord& record, const std::vector<int>& visible,
    const std::wstring& upperFilter, std::wstring& buffer) const
{
    for (int column : visible) {
        const ReportCell* cell = record.Cell(m_columns.At(column).itemIndex);
        // A cell shorter than the filter cannot contain it, so it is skipped without being
        // uppercased.
        if (!cell || cell->text.size() < upperFilter.size())
            continue;
        // Both sides are uppercased, so the substring search ignores case. One match in any
        // visible column is enough.
        ToUpper(cell->text, buffer);
        if (buffer.find(upperFilter) != std::wstring::npos)
            return true;
    }
    return false;
}

void ReportModel::Populate()
{
    m_rows.clear();
    m_rows.reserve(m_records.size());
    if (m_filter.empty()) {
        for (const auto& record : m_records)
            m_rows.push_back(record.get());
    } else {
        std::vector<int> visible = m_columns.VisibleOrder();
        std::wstring upperFilter;
        std::wstring buffer;
        // The filter is uppercased once, and one buffer serves every cell of every record.
        ToUpper(m_filter, upperFilter);
        for (const auto& record : m_records) {
            if (PassesFilter(*record, visible, upperFilter, buffer))
                m_rows.push_back(record.get());
        }
    }
    if (m_columns.IsValid(m_sortColumn)) {
        int column = m_sortColumn;
        bool ascending = m_ascending;
        // Copies of the column and the direction are captured for the comparator. Equal records
        // compare false both ways, so stable_sort keeps them in order of adding, whether ascending
        // or descending.
        std::stable_sort(m_rows.begin(), m_rows.end(), [this, column, ascending](const auto* a, const auto* b) {
            int result = Compare(*a, *b, column);
            return ascending ? result < 0 : result > 0;
        });
    }
    // Row numbers may all have moved, so the record-to-row map must be rebuilt.
    m_rowOfValid = false;
}

ReportRecord* ReportModel::RowRecord(size_t row) const { return row < m_rows.size() ? m_rows[row] : nullptr; }

int ReportModel::RowOf(const ReportRecord* record) const
{
    // The map is built on first use after the rows change. Null slots of removed records are left
    // out, so those records answer -1.
    if (!m_rowOfValid) {
        m_rowOf.clear();
        m_rowOf.reserve(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i])
                m_rowOf.emplace(m_rows[i], static_cast<int>(i));
        }
        m_rowOfValid = true;
    }
    auto it = m_rowOf.find(record);
    return it == m_rowOf.end() ? -1 : it->second;
}

} // namespace kit
