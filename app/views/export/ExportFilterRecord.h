#pragma once
// One row of the export wizard's choice of programs: a check box, the name,
// the version and the (hidden) program key. A program without a name or a
// key gets a row without cells, which cannot be checked.
#include "kit/controls/ReportRecord.h"

#include <string>

class CSoftwareItem;

class CExportFilterRecord : public kit::ReportRecord {
public:
    // The cells, by their column item index.
    enum { kCheckCell = 0, kNameCell = 1, kVersionCell = 2, kKeyCell = 3 };

    CExportFilterRecord(const CSoftwareItem& program, bool checked);

    bool HasCheck() const { return Cell(kCheckCell) != nullptr; }
    bool IsChecked() const { return HasCheck() && Cell(kCheckCell)->IsChecked(); }
    // False for a row without cells.
    bool SetChecked(bool checked);
    // False when the row has no key cell.
    bool GetKey(std::wstring& key) const;
};
