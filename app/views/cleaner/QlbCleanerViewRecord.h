#pragma once
// One row of the cleaner: an orphaned uninstall entry. A row is the same
// entry when its full key path, 64-bit flag and machine flag are equal (the
// same key can exist in the 32-bit and the 64-bit view).
#include "kit/controls/ReportRecord.h"

#include <string>

class CZombieItem;

// The cells of a row by item index. 5 and 6 are hidden: they carry what the
// cleaner commands receive. 7 names the registry view of a machine entry,
// whose key exists once in each view on 64-bit Windows.
enum ECleanerCell {
    CLEANER_TYPE = 0,
    CLEANER_NAME = 1,
    CLEANER_PUBLISHER = 2,
    CLEANER_VERSION = 3,
    CLEANER_KEY = 4,
    CLEANER_64BIT = 5,
    CLEANER_HIDDEN_NAME = 6,
    CLEANER_VIEW = 7,
    CLEANER_CELL_COUNT = 8,
};

class CQlbCleanerViewRecord : public kit::ReportRecord {
public:
    CQlbCleanerViewRecord() = default;
    explicit CQlbCleanerViewRecord(const CZombieItem& entry);

    // Takes the entry's fields again and makes the cells anew.
    void Update(const CZombieItem& entry);
    void CreateItems();
    bool IsRow(const CZombieItem& entry) const;

    std::wstring m_sFullKeyPath;
    std::wstring m_sDisplayName;
    std::wstring m_sPublisher;
    std::wstring m_sVersion;
    double m_dVersionKey = 0;
    bool m_b64BitView = false;
    bool m_bMachineHive = false;
    bool m_bTouched = false;
};
