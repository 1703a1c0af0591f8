#pragma once
// One row of a program list: a snapshot of one program's texts, numbers and
// flags, from which the row makes one cell per column definition. The row
// keeps no pointer to the program: later look-ups go through its key.
//
// Cells show their text as it stands and sort by their value where they have
// one. Cells 10 to 17 host drawn controls (security level, link buttons,
// ratings); each control is made the first time its cell is drawn.
#include "kit/controls/ReportRecord.h"
#include "views/controls/CellControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSoftwareItem;
class CProgramListColumns;

// Link mask bits of a program.
enum ELinkMask {
    LINK_INFO = 1,
    LINK_DOWNLOAD = 2,
    LINK_PURCHASE = 4,
    LINK_NEWS = 8,
    LINK_DIRECT_DOWNLOAD = 16,
};
int GetLinkMask(const CSoftwareItem& item);

// The cells of a row by item index.
enum EProgramListCell {
    CELL_KEY = 0,
    CELL_PROGRAM = 1,
    CELL_INCLUDE = 2,
    CELL_STATUS = 3,
    CELL_NAME = 4,
    CELL_PUBLISHER = 5,
    CELL_INSTALLED_VERSION = 6,
    CELL_CURRENT_VERSION = 7,
    CELL_MINOR_UPDATE = 8,
    CELL_FOUND_ON = 9,
    CELL_SECURITY_LEVEL = 10,
    CELL_INFO = 11,
    CELL_NEWS = 12,
    CELL_DOWNLOAD = 13,
    CELL_PURCHASE = 14,
    CELL_YOUR_RATING = 15,
    CELL_AVERAGE_RATING = 16,
    CELL_DIRECT_DOWNLOAD = 17,
    CELL_COUNT = 18,
};

// The drawn control of a cell (kit::ReportCellControl::kind).
enum ECellControlKind {
    CONTROL_BUTTON = 1,
    CONTROL_RATING = 2,
    CONTROL_LEVEL = 3,
};

// How the status cell shows a status; false for an unknown status.
struct SStatusLook {
    UINT tooltip; // string id
    int icon; // in the list's icon strip, -1 none
    int priority; // sort order: outdated first, ignored last
};
bool GetStatusLook(int status, SStatusLook& look);
// No caption; icon and sort value of the status. An unknown status keeps
// icon and sort value.
void SetStatusCell(kit::ReportCell& cell, int status);
// A check box, checked when included.
void SetIncludeCell(kit::ReportCell& cell, bool included);

// Grey text of the rows of programs that are not installed here.
const COLORREF kNotInstalledColor = RGB(127, 127, 127);

class CQlbSoftwareViewRecord : public kit::ReportRecord {
public:
    // An empty row: no cells.
    CQlbSoftwareViewRecord() = default;
    // Takes the program's fields and makes the cells; nothing without a
    // program or column definitions.
    CQlbSoftwareViewRecord(CSoftwareItem* item, const CProgramListColumns* columns, int include, int mask);
    ~CQlbSoftwareViewRecord() override;

    // Takes the fields again and makes the cells anew (hosted controls too).
    void Update(CSoftwareItem* item, const CProgramListColumns* columns, int include, int mask);
    // One cell per column definition.
    virtual void CreateItems();
    bool IsRow(const std::wstring& key, int status) const { return key == m_sKey && status == m_nStatus; }

    // The drawn control of a hosting cell, made at the first call; null for
    // other cells, and for a rating or level whose strip cannot be loaded.
    CCellControl* HostedControl(int itemIndex) const;
    // The tooltip of a cell as it is now (the status's, the include state's,
    // the hosted control's); empty for the others. Looked up when the tip
    // shows, so that thousands of rows keep no copies of a few texts.
    std::wstring TooltipOf(int itemIndex) const;

    const std::wstring& GetKey() const { return m_sKey; }
    int GetStatus() const { return m_nStatus; }
    // Marks the row with a new status (its status cell too).
    void SetStatus(int status);

    bool m_bTouched = false; // made or updated in the current fill

    // The snapshot.
    std::wstring m_sKey;
    int m_nStatus = 3;
    unsigned m_nProductId = 0;
    std::wstring m_sDisplayName;
    std::wstring m_sParentKeyName;
    std::wstring m_sPublisher;
    std::wstring m_sInstalledVersion;
    std::wstring m_sCurrentVersion;
    std::wstring m_sMinorVersion;
    double m_dInstalledKey = 0;
    double m_dCurrentKey = 0;
    double m_dMinorKey = 0;
    int m_nNameOrder = 0;
    int m_nPublisherOrder = 0;
    int m_nInclude = 1;
    int m_nLinkMask = 0;
    std::wstring m_sInfoLink;
    std::wstring m_sDownloadLink;
    std::wstring m_sDirectDownloadLink;
    std::wstring m_sBuyLink;
    int m_nNewsId = 0;
    int m_nYourRating = 0;
    int m_nAverageRating = 0;
    int m_nSecurityLevel = 0;
    int64_t m_tFoundOn = 0;
    bool m_bNotInstalled = false;

private:
    struct SHostedCell {
        int control = 0; // ECellControlKind, 0 none
        int buttonKind = 0;
        std::wstring link;
        int newsId = 0;
        int value = 0;
        bool changeable = false;
        UINT tooltip = 0;
        mutable std::unique_ptr<CCellControl> made;
        mutable bool failed = false;
    };

    void TakeFields(CSoftwareItem* item, int include, int mask);
    void AddButtonCell(int itemIndex, int mask, int bit, int kind, UINT tooltip, const std::wstring& link, int newsId);
    void AddHostedCell(int itemIndex, int control, int value, bool changeable, UINT tooltip);
    kit::ReportCell FoundOnCell() const;

    const CProgramListColumns* m_pColumns = nullptr;
    std::vector<SHostedCell> m_hosted; // by item index
};
