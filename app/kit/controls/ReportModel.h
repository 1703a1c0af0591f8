#pragma once
// The data behind a report grid: records, columns, one sort column and a text
// filter. Populate() turns them into rows (the records that pass the filter,
// sorted); the grid shows rows and asks for their text on demand, so a test
// can drive everything here without a window.
#include "kit/controls/ReportColumns.h"
#include "kit/controls/ReportRecord.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace kit {

class ReportModel {
public:
    ReportColumns& Columns() { return m_columns; }
    const ReportColumns& Columns() const { return m_columns; }

    // Records in the order they were added; the model owns them. Rows change
    // only at the next Populate(): a new record has none until then, and a
    // removed record leaves an empty row (RowRecord null) in its place, so
    // row numbers shown by a grid stay valid.
    ReportRecord& Add(std::unique_ptr<ReportRecord> record);
    ReportRecord& Add(std::vector<ReportCell> cells);
    // False when the record is not the model's.
    bool Remove(const ReportRecord* record);
    void RemoveAt(size_t index);
    void Clear();
    size_t RecordCount() const { return m_records.size(); }
    ReportRecord& RecordAt(size_t index) { return *m_records[index]; }
    const ReportRecord& RecordAt(size_t index) const { return *m_records[index]; }

    // Sort column: a column index (ReportColumns), -1 for none (rows keep the
    // order of adding). Ties keep the order of adding.
    void SetSort(int column, bool ascending);
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_ascending; }

    // Rows show only records whose text in a visible column contains the filter
    // text, ignoring case; an empty filter shows every record.
    void SetFilter(const std::wstring& text) { m_filter = text; }
    const std::wstring& Filter() const { return m_filter; }

    // Rebuilds the rows from the records, the filter and the sort.
    void Populate();
    size_t RowCount() const { return m_rows.size(); }
    // Null for a row out of range or of a removed record.
    ReportRecord* RowRecord(size_t row) const;
    // Row of a record, -1 when it has none.
    int RowOf(const ReportRecord* record) const;

    // -1, 0, 1 as the two records compare in that column (ascending).
    int Compare(const ReportRecord& a, const ReportRecord& b, int column) const;

private:
    void DropRow(const ReportRecord* record);
    bool PassesFilter(const ReportRecord& record, const std::vector<int>& visible, const std::wstring& upperFilter,
        std::wstring& buffer) const;

    ReportColumns m_columns;
    std::vector<std::unique_ptr<ReportRecord>> m_records;
    std::vector<ReportRecord*> m_rows;
    mutable std::unordered_map<const ReportRecord*, int> m_rowOf; // built on demand
    mutable bool m_rowOfValid = false;
    int m_sortColumn = -1;
    bool m_ascending = true;
    std::wstring m_filter;
};

} // namespace kit
