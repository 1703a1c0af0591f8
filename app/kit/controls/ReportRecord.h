#pragma once
// One row of a report grid and its cells: plain data, no window. A record has
// one cell per column item index; the grid asks for a cell's text, icon and
// look when it draws, so a record never knows where it is shown.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace kit {

enum class CheckState : unsigned char { None, Unchecked, Checked };

// A control drawn into a cell (a link button, a star rating, a level bar): the
// grid keeps no window for it; the grid's owner draws it and is told of clicks.
struct ReportCellControl {
    int kind = 0; // 0: none; any other number is the owner's own
    int value = 0; // what the owner draws, e.g. a rating
    SIZE size { 0, 0 }; // its image in pixels, centred in the cell (a smaller cell is filled)
};

struct ReportCell {
    std::wstring text;
    double value = 0; // sort value of number cells
    bool sortByValue = false; // number cells sort by value, text cells by text
    int icon = -1; // index into the grid's image list, -1 none
    bool bold = false;
    COLORREF color = CLR_DEFAULT; // text colour, CLR_DEFAULT for the grid's own
    CheckState check = CheckState::None;
    bool checkEditable = false; // a click flips it
    std::wstring tooltip;
    ReportCellControl control;

    static ReportCell Text(std::wstring text);
    // Shows the text and sorts by the value; the text is shown as it stands.
    static ReportCell Number(std::wstring text, double value);
    static ReportCell Check(bool checked, bool editable);
    bool IsChecked() const { return check == CheckState::Checked; }
};

class ReportRecord {
public:
    ReportRecord() = default;
    explicit ReportRecord(std::vector<ReportCell> cells)
        : m_cells(std::move(cells))
    {
    }
    virtual ~ReportRecord() = default;

    // The cell of that column item index; null when the record has none
    // (records without cells are allowed: they show and sort as empty).
    const ReportCell* Cell(int itemIndex) const;
    ReportCell* Cell(int itemIndex);
    size_t CellCount() const { return m_cells.size(); }
    std::vector<ReportCell>& Cells() { return m_cells; }
    const std::vector<ReportCell>& Cells() const { return m_cells; }

private:
    std::vector<ReportCell> m_cells;
};

} // namespace kit
