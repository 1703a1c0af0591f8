/*
 * Turns one program item into a list row. TakeFields copies the item's texts, version keys, ranks,
 * links and ratings into the row. CreateItems then fills one cell per column definition by item
 * index: text or number cells, the status icon with its sort priority, the include check, and
 * hosted cells. A hosted cell stores its control kind and data in m_hosted, and HostedControl
 * builds the control on first request and caches it, or marks it failed. Update clears cells and
 * hosted controls and rebuilds both from a fresh snapshot.
 */
#include "views/programlist/SoftwareViewRecord.h"

#include "inventory/model/SoftwareItem.h"
#include "kit/app/Dpi.h"
#include "res/resource.h"
#include "views/DateText.h"
#include "views/ResText.h"
#include "views/controls/ReportButton.h"
#include "views/controls/SecurityLevelCtrl.h"
#include "views/controls/StarRatingCtrl.h"
#include "views/programlist/ProgramListColumns.h"

namespace {

// Indexed by status value, so the order of entries is the status numbering: tooltip string, icon
// (-1 none), sort priority. Status 1 sorts first with priority 1, and the ignored entry has
// priority 6 and no icon.
const SStatusLook kStatusLooks[] = {
    { IDS_STATE_CURRENT, 4, 2 },
    { IDS_STATE_OUTDATED, 6, 1 },
    { IDS_STATE_NOT_DETECTED, 7, 3 },
    { IDS_STATE_UNKNOWN, 0, 4 },
    { IDS_STATE_IGNORED, -1, 6 },
    { IDS_STATE_NOT_INSTALLED, 8, 5 },
};

// Hosted number cells need a caption; a single space keeps the cell from being empty text while
// the control draws over it.
const wchar_t kBlank[] = L" "; // caption of rating and level cells

// Image sizes of the drawn controls at 96 DPI.
const SIZE kButtonSize { 79, 16 };
const SIZE kRatingSize { 53, 10 };
const SIZE kLevelSize { 56, 10 };

// Scales both dimensions of a 96-DPI size through Dpi::Scale.
SIZE Scaled(SIZE size) { return SIZE { kit::Dpi::Scale(size.cx), kit::Dpi::Scale(size.cy) }; }

// Takes and returns the cell by value so it can wrap the ReportCell factory calls inline.
kit::ReportCell Bold(kit::ReportCell cell, bool bold)
{
    cell.bold = bold;
    return cell;
}

} // namespace

// One bit per non-empty link list. A direct download needs more than one download entry, so a
// download count of 2 gives LINK_DOWNLOAD | LINK_DIRECT_DOWNLOAD = 18, and a count of 1 gives only
// 2.
int GetLinkMask(const CSoftwareItem& item)
{
    int mask = 0;
    if (item.GetInfoCount() > 0)
        mask |= LINK_INFO;
    if (item.GetDownloadCount() > 0)
        mask |= LINK_DOWNLOAD;
    if (item.GetBuyCount() > 0)
        mask |= LINK_PURCHASE;
    if (item.GetNewsIdCount() > 0)
        mask |= LINK_NEWS;
    if (item.GetDownloadCount() > 1)
        mask |= LINK_DIRECT_DOWNLOAD;
    return mask;
}

// Valid statuses are 0 to 5, the table's six entries; anything else returns false and leaves look
// unchanged.
bool GetStatusLook(int status, SStatusLook& look)
{
    if (status < 0 || status >= static_cast<int>(sizeof(kStatusLooks) / sizeof(kStatusLooks[0])))
        return false;
    look = kStatusLooks[status];
    return true;
}

// The text is cleared before the lookup, so even an unknown status shows no caption while keeping
// the previous icon and value.
void SetStatusCell(kit::ReportCell& cell, int status)
{
    cell.text.clear();
    SStatusLook look {};
    if (!GetStatusLook(status, look))
        return;
    cell.icon = look.icon;
    cell.value = look.priority;
    cell.sortByValue = true;
}

// checkEditable lets the user toggle the box in the grid.
void SetIncludeCell(kit::ReportCell& cell, bool included)
{
    cell.check = included ? kit::CheckState::Checked : kit::CheckState::Unchecked;
    cell.checkEditable = true;
}

// With a null item or column list the row keeps m_pColumns null and has no cells, and a later
// CreateItems does nothing.
CQlbSoftwareViewRecord::CQlbSoftwareViewRecord(
    CSoftwareItem* item, const CProgramListColumns* columns, int include, int mask)
{
    if (!item || !columns)
        return;
    m_pColumns = columns;
    TakeFields(item, include, mask);
    CreateItems();
}

CQlbSoftwareViewRecord::~CQlbSoftwareViewRecord() = default;

// Clearing m_hosted destroys any controls already made, with their hover and pressed state; they
// are rebuilt lazily from the new data.
void CQlbSoftwareViewRecord::Update(CSoftwareItem* item, const CProgramListColumns* columns, int include, int mask)
{
    if (!item || !columns)
        return;
    m_pColumns = columns;
    TakeFields(item, include, mask);
    Cells().clear();
    m_hosted.clear();
    CreateItems();
}

void CQlbSoftwareViewRecord::TakeFields(CSoftwareItem* item, int include, int mask)
{
    m_sKey = item->GetRegKey();
    m_nStatus = item->GetState();
    m_nProductId = item->m_nProductId;
    m_sDisplayName = item->GetDisplayName();
    m_sParentKeyName = item->GetParentKeyName();
    m_sPublisher = item->GetPublisher();
    const CProgramVersion installed = item->GetEffectiveVersion();
    const CProgramVersion current = item->GetCurrentVersion();
    const CProgramVersion minor = item->GetMinorUpdateVersion();
    m_sInstalledVersion = installed.GetText();
    m_dInstalledKey = installed.GetKey();
    m_sCurrentVersion = current.GetText();
    m_dCurrentKey = current.GetKey();
    m_sMinorVersion = minor.GetText();
    m_dMinorKey = minor.GetKey();
    m_nNameOrder = item->m_nNameRank;
    m_nPublisherOrder = item->m_nPublisherRank;
    m_nInclude = include;
    m_nLinkMask = mask;
    m_sInfoLink = item->GetInfoUrl();
    m_sDownloadLink = item->GetDownloadUrl();
    m_sDirectDownloadLink = item->GetDirectDownloadUrl();
    m_sBuyLink = item->GetBuyUrl();
    // Only the first news id is kept; 0 means none.
    m_nNewsId = item->GetNewsIdCount() > 0 ? static_cast<int>(item->GetNewsId(0)) : 0;
    // The user's own rating wins; the local rating is used only when it is 0.
    m_nYourRating = item->m_nUserRating != 0 ? item->m_nUserRating : item->m_nUserRatingLoc;
    m_nAverageRating = item->m_nAvRating;
    m_nSecurityLevel = item->m_nSecurity;
    m_tFoundOn = item->m_tFoundOn;
    m_bNotInstalled = item->m_nInstalledHere == 0;
    m_bTouched = true;
}

void CQlbSoftwareViewRecord::SetStatus(int status)
{
    m_nStatus = status;
    if (kit::ReportCell* cell = Cell(CELL_STATUS))
        SetStatusCell(*cell, status);
}

kit::ReportCell CQlbSoftwareViewRecord::FoundOnCell() const
{
    int year = 0;
    int month = 0;
    int day = 0;
    // No date is shown, with sort value 0, for status 0, for a time that cannot be converted, or
    // for the first of January 1990. The sort value packs year*4096 + month*256 + day; month 12
    // day 31 adds 3103, below 4096, so later dates always sort higher.
    if (m_nStatus == 0 || !LocalDateOf(m_tFoundOn, year, month, day) || (year == 1990 && month == 1 && day == 1))
        return kit::ReportCell::Number(std::wstring(), 0);
    return kit::ReportCell::Number(
        FormatCalendarDate(year, month, day, L"%x"), static_cast<double>(year * 4096 + month * 256 + day));
}

// Callers check has() first: this indexes Cells() and m_hosted directly. The value is both the
// sort value and the control's starting value, and only the kind, data and size are stored, with
// no control made yet.
void CQlbSoftwareViewRecord::AddHostedCell(int itemIndex, int control, int value, bool changeable, UINT tooltip)
{
    kit::ReportCell cell = kit::ReportCell::Number(kBlank, value);
    cell.control.kind = control;
    cell.control.value = value;
    cell.control.size = Scaled(control == CONTROL_RATING ? kRatingSize : kLevelSize);
    Cells()[static_cast<size_t>(itemIndex)] = std::move(cell);
    SHostedCell& hosted = m_hosted[static_cast<size_t>(itemIndex)];
    hosted.control = control;
    hosted.value = value;
    hosted.changeable = changeable;
    hosted.tooltip = tooltip;
}

void CQlbSoftwareViewRecord::AddButtonCell(
    int itemIndex, int mask, int bit, int kind, UINT tooltip, const std::wstring& link, int newsId)
{
    // m_hosted keeps control 0 here, so HostedControl returns null and TooltipOf returns empty for
    // this cell.
    if ((mask & bit) == 0)
        return; // an empty text cell, not an inactive button
    kit::ReportCell& cell = Cells()[static_cast<size_t>(itemIndex)];
    cell.control.kind = CONTROL_BUTTON;
    cell.control.size = Scaled(kButtonSize);
    SHostedCell& hosted = m_hosted[static_cast<size_t>(itemIndex)];
    hosted.control = CONTROL_BUTTON;
    hosted.tooltip = tooltip;
    hosted.buttonKind = kind;
    hosted.link = link;
    hosted.newsId = newsId;
}

void CQlbSoftwareViewRecord::CreateItems()
{
    if (!m_pColumns)
        return;
    // Cell count follows the column definitions, not CELL_COUNT. set and has skip item indexes at
    // or beyond it, so fewer definitions just drop the later cells.
    const size_t count = m_pColumns->Count();
    std::vector<kit::ReportCell>& cells = Cells();
    cells.assign(count, kit::ReportCell());
    m_hosted.clear();
    m_hosted.resize(count);
    // Rows with status 1, the table's outdated entry, draw their text cells bold.
    const bool bold = m_nStatus == 1;
    const std::wstring& unknown = ResText(IDS_UNKNOWN);
    auto set = [&](int index, kit::ReportCell cell) {
        if (static_cast<size_t>(index) < count)
            cells[static_cast<size_t>(index)] = std::move(cell);
    };
    auto has = [&](int index) { return static_cast<size_t>(index) < count; };

    set(CELL_KEY, kit::ReportCell::Text(m_sKey));
    if (has(CELL_STATUS))
        SetStatusCell(cells[CELL_STATUS], m_nStatus);
    set(CELL_NAME, Bold(kit::ReportCell::Number(m_sDisplayName, m_nNameOrder), bold));
    set(CELL_PUBLISHER, Bold(kit::ReportCell::Number(m_sPublisher, m_nPublisherOrder), bold));
    set(CELL_INSTALLED_VERSION, Bold(kit::ReportCell::Number(m_sInstalledVersion, m_dInstalledKey), bold));
    // Rows not installed here get only key, status, name, publisher and installed version, greyed;
    // no include check, versions, date or hosted controls.
    if (m_bNotInstalled) {
        for (int index : { CELL_NAME, CELL_PUBLISHER, CELL_INSTALLED_VERSION }) {
            if (has(index))
                cells[static_cast<size_t>(index)].color = kNotInstalledColor;
        }
        return; // the other cells stay empty text cells
    }

    set(CELL_PROGRAM, kit::ReportCell::Number(m_sParentKeyName, m_nNameOrder));
    if (has(CELL_INCLUDE))
        SetIncludeCell(cells[CELL_INCLUDE], m_nInclude == 1);
    // Without a current version, a status 0 row shows its installed version and key; otherwise the
    // unknown text with value 0.
    if (!m_sCurrentVersion.empty())
        set(CELL_CURRENT_VERSION, Bold(kit::ReportCell::Number(m_sCurrentVersion, m_dCurrentKey), bold));
    else if (m_nStatus == 0 && !m_sInstalledVersion.empty())
        set(CELL_CURRENT_VERSION, Bold(kit::ReportCell::Number(m_sInstalledVersion, m_dInstalledKey), bold));
    else
        set(CELL_CURRENT_VERSION, Bold(kit::ReportCell::Number(unknown, 0), bold));
    if (!m_sMinorVersion.empty())
        set(CELL_MINOR_UPDATE, Bold(kit::ReportCell::Number(m_sMinorVersion, m_dMinorKey), bold));
    else
        set(CELL_MINOR_UPDATE, Bold(kit::ReportCell::Number(unknown, 0), bold));
    set(CELL_FOUND_ON, Bold(FoundOnCell(), bold));

    if (has(CELL_SECURITY_LEVEL))
        AddHostedCell(CELL_SECURITY_LEVEL, CONTROL_LEVEL, m_nSecurityLevel, false, IDS_COL_SECURITY_LEVEL);
    if (has(CELL_INFO))
        AddButtonCell(CELL_INFO, m_nLinkMask, LINK_INFO, BUTTON_INFO, IDS_COL_INFORMATION, m_sInfoLink, 0);
    if (has(CELL_NEWS))
        AddButtonCell(CELL_NEWS, m_nLinkMask, LINK_NEWS, BUTTON_NEWS, IDS_COL_NEWS, std::wstring(), m_nNewsId);
    if (has(CELL_DOWNLOAD))
        AddButtonCell(CELL_DOWNLOAD, m_nLinkMask, LINK_DOWNLOAD, BUTTON_DOWNLOAD, IDS_COL_DOWNLOAD, m_sDownloadLink, 0);
    if (has(CELL_PURCHASE))
        AddButtonCell(CELL_PURCHASE, m_nLinkMask, LINK_PURCHASE, BUTTON_PURCHASE, IDS_COL_PURCHASE, m_sBuyLink, 0);
    if (has(CELL_YOUR_RATING))
        AddHostedCell(CELL_YOUR_RATING, CONTROL_RATING, m_nYourRating, true, IDS_COL_YOUR_RATING);
    if (has(CELL_AVERAGE_RATING))
        AddHostedCell(CELL_AVERAGE_RATING, CONTROL_RATING, m_nAverageRating, false, IDS_COL_AVERAGE_RATING);
    if (has(CELL_DIRECT_DOWNLOAD)) {
        AddButtonCell(CELL_DIRECT_DOWNLOAD, m_nLinkMask, LINK_DIRECT_DOWNLOAD, BUTTON_DIRECT_DOWNLOAD,
            IDS_COL_DIRECT_DOWNLOAD, m_sDirectDownloadLink, 0);
    }
}

std::wstring CQlbSoftwareViewRecord::TooltipOf(int itemIndex) const
{
    const kit::ReportCell* cell = Cell(itemIndex);
    if (!cell)
        return std::wstring();
    // Checks run in order: status, then the include check (only while the cell has one), then the
    // hosted control's stored tooltip id.
    if (itemIndex == CELL_STATUS) {
        SStatusLook look {};
        return GetStatusLook(m_nStatus, look) ? ResText(look.tooltip) : std::wstring();
    }
    if (itemIndex == CELL_INCLUDE && cell->check != kit::CheckState::None)
        return ResText(cell->IsChecked() ? IDS_INCLUDE_ON_TIP : IDS_INCLUDE_OFF_TIP);
    if (static_cast<size_t>(itemIndex) < m_hosted.size() && m_hosted[static_cast<size_t>(itemIndex)].control != 0)
        return ResText(m_hosted[static_cast<size_t>(itemIndex)].tooltip);
    return std::wstring();
}

// A const method that still fills the mutable made and failed fields, so each control is built
// once per row and then reused until Update or CreateItems clears m_hosted.
CCellControl* CQlbSoftwareViewRecord::HostedControl(int itemIndex) const
{
    if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= m_hosted.size())
        return nullptr;
    const SHostedCell& hosted = m_hosted[static_cast<size_t>(itemIndex)];
    if (hosted.control == 0 || hosted.failed)
        return nullptr;
    if (hosted.made)
        return hosted.made.get();
    std::unique_ptr<CCellControl> control;
    if (hosted.control == CONTROL_BUTTON) {
        auto button = std::make_unique<CReportButton>();
        button->SetKind(hosted.buttonKind); // a button without a bitmap stays empty
        button->m_sLink = hosted.link;
        button->m_nNewsId = hosted.newsId;
        control = std::move(button);
    } else {
        std::unique_ptr<CRowStripControl> strip;
        if (hosted.control == CONTROL_RATING) {
            auto stars = std::make_unique<CStarRatingCtrl>();
            stars->m_bChangeable = hosted.changeable;
            strip = std::move(stars);
        } else {
            strip = std::make_unique<CSecurityLevelCtrl>();
        }
        strip->SetValue(hosted.value);
        if (!strip->LoadStrip()) {
            // Marking failure stops every later draw or click from retrying a strip that failed to
            // load.
            hosted.failed = true;
            return nullptr;
        }
        control = std::move(strip);
    }
    // Each control gets the row's key, its item index and a pointer back to this row; the row owns
    // it through m_hosted, so that pointer lasts only as long as the entry.
    control->m_sKey = m_sKey;
    control->m_nColumn = itemIndex;
    control->m_pRow = const_cast<CQlbSoftwareViewRecord*>(this);
    hosted.made = std::move(control);
    return hosted.made.get();
}
