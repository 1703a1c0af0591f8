/*
 * Runs the automatic update settings page: it loads the schedule from the settings store into
 * member fields, shows them in radios, combos, a day edit with a spin and three time pickers,
 * keeps the fields in step as the user edits, and writes them back on apply. Only the controls of
 * the chosen period (daily, weekly or monthly) are shown; all scheduling controls are enabled only
 * while updates are on, and the monthly day or weekday group only under its choice radio.
 * m_bFilling is set while the page fills its own controls, so the notifications this causes
 * neither change fields nor mark the page modified. The reload callback runs after a successful
 * save.
 */
#include "shell/settings/SettingsAutoUpdatePage.h"

#include "foundation/LanguageDll.h"
#include "foundation/SettingsStore.h"
#include "foundation/StrFormat.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "shell/settings/SettingsSheet.h"

#include <commctrl.h>

#include <cwchar>

namespace {

// Combo sizes and the number of periods; Load turns stored values outside these ranges into 0.
const int kWeekdays = 7;
const int kWeekCounts = 5;
const int kPeriods = 3;

// One time picker per period, indexed by period number 0 to 2 in the same order as the period
// radios.
const int kPickers[] = { IDC_AU_DAILY_TIME, IDC_AU_WEEKLY_TIME, IDC_AU_MONTHLY_TIME };

// The controls of each period, in the order of the period numbers.
const int kDailyControls[] = { IDC_AU_DAILY_AT, IDC_AU_DAILY_TIME };
const int kWeeklyControls[] = { IDC_AU_EVERY, IDC_AU_WEEKLY_WEEKDAY, IDC_AU_WEEKLY_AT, IDC_AU_WEEKLY_TIME };
const int kMonthlyControls[] = { IDC_AU_BY_DAY, IDC_AU_BY_WEEKDAY, IDC_AU_DAY, IDC_AU_DAY_SPIN, IDC_AU_DAY_LABEL,
    IDC_AU_WEEK_COUNT, IDC_AU_MONTHLY_WEEKDAY, IDC_AU_MONTHLY_AT, IDC_AU_MONTHLY_TIME };
// Controls enabled only under choice 0 (by day) and only under choice 1 (by weekday) in
// EnableControls.
const int kMonthlyDayControls[] = { IDC_AU_DAY, IDC_AU_DAY_SPIN, IDC_AU_DAY_LABEL };
const int kMonthlyWeekdayControls[] = { IDC_AU_WEEK_COUNT, IDC_AU_MONTHLY_WEEKDAY };
// Radios in period order; OnCommand derives the period as the id minus IDC_AU_DAILY, which relies
// on these ids being consecutive.
const int kPeriodRadios[] = { IDC_AU_DAILY, IDC_AU_WEEKLY, IDC_AU_MONTHLY };

template <size_t N> bool Contains(const int (&ids)[N], int id)
{
    for (int each : ids) {
        if (each == id)
            return true;
    }
    return false;
}

// Replaces the combo's items with count consecutive string resources from firstString, then
// selects the first; with a count of 7 it loads firstString through firstString + 6.
void FillCombo(HWND combo, UINT firstString, int count)
{
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) {
        const std::wstring text = kit::ResourceChain::String(firstString + static_cast<UINT>(i));
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

// CB_ERR, meaning no selection, yields the fallback, so a combo with nothing selected leaves the
// caller's current value.
int ComboSelection(HWND combo, int fallback)
{
    const LRESULT selection = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    return selection == CB_ERR ? fallback : static_cast<int>(selection);
}

} // namespace

// The current local hour and minute are the picker time until Load finds a valid stored time.
CSettingsAutoUpdatePage::CSettingsAutoUpdatePage(HWND frame, std::function<void()> reloadSchedule)
    : PropertyPage(IDD_SETTINGS_AUTOUPDATE)
    , m_frame(frame)
    , m_reloadSchedule(std::move(reloadSchedule))
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    m_nHour = now.wHour;
    m_nMinute = now.wMinute;
}

void CSettingsAutoUpdatePage::Load()
{
    CQlbSettingsStore store;
    DWORD value = 0;
    // Each value is taken only if it can be read, so a missing entry leaves the member as it was.
    if (store.ReadDword(SET_UPDATEACTIVE, value))
        m_bEnabled = value == 1;
    // Out-of-range values count as the scheduler counts them.
    if (store.ReadDword(SET_PERIOD, value))
        m_nPeriod = value < kPeriods ? static_cast<int>(value) : 0;
    // Choice has two values, 0 for by day and 1 for by weekday; anything else becomes 0.
    if (store.ReadDword(SET_CHOICE, value))
        m_nChoice = value < 2 ? static_cast<int>(value) : 0;
    // The day is taken without a range check; only the spin clamps it to kMinDay..kMaxDay.
    if (store.ReadDword(SET_DAY, value))
        m_nDay = static_cast<int>(value);
    if (store.ReadDword(SET_WEEKCOUNT, value))
        m_nWeekCount = value < kWeekCounts ? static_cast<int>(value) : 0;
    if (store.ReadDword(SET_WEEKDAY, value))
        m_nWeekday = value < kWeekdays ? static_cast<int>(value) : 0;
    std::wstring time;
    if (store.ReadString(SET_TIME, time) && time.size() >= 2) {
        // Hour from the first two characters, minute from the last two.
        const int hour = _wtoi(time.substr(0, 2).c_str());
        // A stored "0930" gives hour 9 and minute 30; a two-character string feeds the same digits
        // to both, and a result outside 0..23 or 0..59 is ignored so the earlier time stays.
        const int minute = _wtoi(time.substr(time.size() - 2).c_str());
        if (hour >= 0 && hour < 24 && minute >= 0 && minute < 60) {
            m_nHour = hour;
            m_nMinute = minute;
        }
    }
}

// Only the weekday combo of the shown period is read, so the daily period stores weekday 0. The
// writes stop at the first failure, which can leave the earlier values already written.
BOOL CSettingsAutoUpdatePage::Save()
{
    int weekday = 0;
    if (m_nPeriod == 1)
        weekday = ComboSelection(Item(IDC_AU_WEEKLY_WEEKDAY), m_nWeekday);
    else if (m_nPeriod == 2)
        weekday = ComboSelection(Item(IDC_AU_MONTHLY_WEEKDAY), m_nWeekday);
    // Four digits, hour then minute, so 7:05 is stored as "0705", the form Load reads back.
    const std::wstring time = FormatW(L"%02d%02d", m_nHour, m_nMinute);

    CQlbSettingsStore store;
    // The string's byte size counts its terminating null.
    return store.WriteDword(SET_UPDATEACTIVE, m_bEnabled ? 1 : 0)
        && store.WriteDword(SET_PERIOD, static_cast<DWORD>(m_nPeriod))
        && store.WriteDword(SET_CHOICE, static_cast<DWORD>(m_nChoice))
        && store.WriteDword(SET_DAY, static_cast<DWORD>(m_nDay))
        && store.WriteDword(SET_WEEKCOUNT, static_cast<DWORD>(m_nWeekCount))
        && store.WriteDword(SET_WEEKDAY, static_cast<DWORD>(weekday))
        && store.WriteString(SET_TIME, time, static_cast<DWORD>((time.size() + 1) * sizeof(wchar_t)));
}

BOOL CSettingsAutoUpdatePage::OnInitDialog()
{
    // Filling stays on through the whole setup, so notifications from the combos, pickers and day
    // edit are not taken as user edits.
    m_bFilling = true;
    FillCombo(Item(IDC_AU_WEEKLY_WEEKDAY), IDS_DAY_MONDAY, kWeekdays);
    FillCombo(Item(IDC_AU_MONTHLY_WEEKDAY), IDS_DAY_MONDAY, kWeekdays);
    FillCombo(Item(IDC_AU_WEEK_COUNT), IDS_WEEK_FIRST, kWeekCounts);
    // An empty locale format leaves each picker with its default format.
    const std::wstring format = GetLocaleTimeFormat(false);
    for (int id : kPickers) {
        if (!format.empty())
            SendMessageW(Item(id), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format.c_str()));
    }

    Load();
    SetCheck(IDC_AU_ENABLED, m_bEnabled != FALSE);
    SetRadio(IDC_AU_DAILY, IDC_AU_MONTHLY, m_nPeriod);
    SetRadio(IDC_AU_BY_DAY, IDC_AU_BY_WEEKDAY, m_nChoice);
    // The combos are selected straight from the loaded indices, which Load keeps below each
    // combo's item count.
    SendMessageW(Item(IDC_AU_WEEK_COUNT), CB_SETCURSEL, static_cast<WPARAM>(m_nWeekCount), 0);
    SendMessageW(Item(IDC_AU_MONTHLY_WEEKDAY), CB_SETCURSEL, static_cast<WPARAM>(m_nWeekday), 0);
    for (int id : kPickers)
        SetPickerTime(id);
    ShowPeriod();
    SetItemText(IDC_AU_DAY, FormatW(L"%i", m_nDay));
    EnableControls();
    m_bFilling = false;
    // The page starts unmodified once filled.
    SetModified(false);
    return TRUE;
}

// Shows only the chosen period's controls and sets that period's weekday combo and picker from the
// fields.
void CSettingsAutoUpdatePage::ShowPeriod()
{
    for (int id : kDailyControls)
        ShowItem(id, m_nPeriod == 0);
    for (int id : kWeeklyControls)
        ShowItem(id, m_nPeriod == 1);
    for (int id : kMonthlyControls)
        ShowItem(id, m_nPeriod == 2);
    // The earlier filling state is restored afterwards, so this works both inside OnInitDialog and
    // after a user click.
    const bool filling = m_bFilling;
    m_bFilling = true;
    if (m_nPeriod == 0) {
        SetPickerTime(IDC_AU_DAILY_TIME);
    } else if (m_nPeriod == 1) {
        SendMessageW(Item(IDC_AU_WEEKLY_WEEKDAY), CB_SETCURSEL, static_cast<WPARAM>(m_nWeekday), 0);
        SetPickerTime(IDC_AU_WEEKLY_TIME);
    } else if (m_nPeriod == 2) {
        SendMessageW(Item(IDC_AU_MONTHLY_WEEKDAY), CB_SETCURSEL, static_cast<WPARAM>(m_nWeekday), 0);
        SetPickerTime(IDC_AU_MONTHLY_TIME);
    }
    m_bFilling = filling;
}

// Every scheduling control follows the enabled check, with the monthly day group also needing
// choice 0 and the weekday group choice 1; the enabled check itself is not in the list, so it
// stays usable.
void CSettingsAutoUpdatePage::EnableControls()
{
    const int all[] = { IDC_AU_DAILY, IDC_AU_WEEKLY, IDC_AU_MONTHLY, IDC_AU_DAILY_AT, IDC_AU_DAILY_TIME, IDC_AU_EVERY,
        IDC_AU_WEEKLY_WEEKDAY, IDC_AU_WEEKLY_AT, IDC_AU_WEEKLY_TIME, IDC_AU_BY_DAY, IDC_AU_BY_WEEKDAY, IDC_AU_DAY,
        IDC_AU_DAY_SPIN, IDC_AU_DAY_LABEL, IDC_AU_WEEK_COUNT, IDC_AU_MONTHLY_WEEKDAY, IDC_AU_MONTHLY_AT,
        IDC_AU_MONTHLY_TIME };
    for (int id : all) {
        bool enable = m_bEnabled != FALSE;
        if (Contains(kMonthlyDayControls, id))
            enable = enable && m_nChoice == 0;
        else if (Contains(kMonthlyWeekdayControls, id))
            enable = enable && m_nChoice == 1;
        EnableItem(id, enable);
    }
}

// The date comes from the current local time and only the hour and minute from the fields, with
// seconds and milliseconds zeroed.
void CSettingsAutoUpdatePage::SetPickerTime(int id) const
{
    SYSTEMTIME time = {};
    GetLocalTime(&time);
    time.wHour = static_cast<WORD>(m_nHour);
    time.wMinute = static_cast<WORD>(m_nMinute);
    time.wSecond = 0;
    time.wMilliseconds = 0;
    SendMessageW(Item(id), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

// Reads every control back into the fields before saving; a radio group with nothing checked gives
// a negative result and keeps the field, and the time comes only from the shown period's picker.
void CSettingsAutoUpdatePage::TakeFromControls()
{
    m_bEnabled = GetCheck(IDC_AU_ENABLED);
    const int period = GetRadio(IDC_AU_DAILY, IDC_AU_MONTHLY);
    if (period >= 0)
        m_nPeriod = period;
    const int choice = GetRadio(IDC_AU_BY_DAY, IDC_AU_BY_WEEKDAY);
    if (choice >= 0)
        m_nChoice = choice;
    // _wtoi gives 0 for text that is not a number.
    m_nDay = _wtoi(GetItemText(IDC_AU_DAY).c_str());
    m_nWeekCount = ComboSelection(Item(IDC_AU_WEEK_COUNT), m_nWeekCount);
    // The time of the shown period's picker.
    SYSTEMTIME time = {};
    if (m_nPeriod >= 0 && m_nPeriod < kPeriods
        && SendMessageW(Item(kPickers[m_nPeriod]), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time))
            == GDT_VALID) {
        m_nHour = time.wHour;
        m_nMinute = time.wMinute;
    }
}

bool CSettingsAutoUpdatePage::OnApply()
{
    TakeFromControls();
    // If the frame window is gone, apply fails without saving.
    if (!::IsWindow(m_frame))
        return false;
    if (!Save()) {
        ShowSettingsSaveFailure(Hwnd());
        return false;
    }
    // The callback runs only after a successful save, so it follows what was written.
    if (m_reloadSchedule)
        m_reloadSchedule();
    return true;
}

void CSettingsAutoUpdatePage::Changed()
{
    if (!m_bFilling)
        SetModified(true);
}

bool CSettingsAutoUpdatePage::OnCommand(UINT id, UINT code, HWND control)
{
    // While filling, commands go to the base page without touching fields or the modified flag.
    if (m_bFilling)
        return PropertyPage::OnCommand(id, code, control);
    const int item = static_cast<int>(id);
    if (code == BN_CLICKED && item == IDC_AU_ENABLED) {
        m_bEnabled = GetCheck(IDC_AU_ENABLED);
        EnableControls();
    } else if (code == BN_CLICKED && Contains(kPeriodRadios, item)) {
        // Clicking IDC_AU_WEEKLY gives period 1, and ShowPeriod then swaps in the weekly controls.
        m_nPeriod = item - IDC_AU_DAILY;
        ShowPeriod();
        EnableControls();
    } else if (code == BN_CLICKED && (item == IDC_AU_BY_DAY || item == IDC_AU_BY_WEEKDAY)) {
        m_nChoice = item - IDC_AU_BY_DAY;
        EnableControls();
    } else if (code == CBN_SELCHANGE && item == IDC_AU_WEEK_COUNT) {
        m_nWeekCount = ComboSelection(control, m_nWeekCount);
    } else if (code == CBN_SELCHANGE && (item == IDC_AU_WEEKLY_WEEKDAY || item == IDC_AU_MONTHLY_WEEKDAY)) {
        m_nWeekday = ComboSelection(control, m_nWeekday);
    } else if (code == EN_CHANGE && item == IDC_AU_DAY) {
        m_nDay = _wtoi(GetItemText(IDC_AU_DAY).c_str());
    } else {
        return PropertyPage::OnCommand(id, code, control);
    }
    Changed();
    return true;
}

bool CSettingsAutoUpdatePage::OnNotify(NMHDR& header, LRESULT& result)
{
    const int item = static_cast<int>(header.idFrom);
    // Every picker sets the shared hour and minute; a change that is not GDT_VALID leaves them as
    // they were but still marks the page modified.
    if (header.code == DTN_DATETIMECHANGE && Contains(kPickers, item)) {
        const NMDATETIMECHANGE& change = reinterpret_cast<const NMDATETIMECHANGE&>(header);
        if (change.dwFlags == GDT_VALID) {
            m_nHour = change.st.wHour;
            m_nMinute = change.st.wMinute;
        }
        Changed();
        result = 0;
        return true;
    }
    if (header.code == UDN_DELTAPOS && item == IDC_AU_DAY_SPIN) {
        // The spin's default range runs from 100 down to 0, so its up arrow
        // gives a negative delta: that raises the day.
        const NMUPDOWN& spin = reinterpret_cast<const NMUPDOWN&>(header);
        // With the day at 5, an up arrow's delta of -1 gives 6; the result is then clamped to
        // kMinDay..kMaxDay.
        int day = m_nDay - spin.iDelta;
        if (day < kMinDay)
            day = kMinDay;
        if (day > kMaxDay)
            day = kMaxDay;
        m_nDay = day;
        // %.2d pads to at least two digits, so day 6 shows as 06.
        SetItemText(IDC_AU_DAY, FormatW(L"%.2d", day));
        Changed();
        result = 1; // the page keeps the day; the spin's own position does not matter
        return true;
    }
    return PropertyPage::OnNotify(header, result);
}
