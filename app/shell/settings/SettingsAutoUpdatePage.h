#pragma once
// The schedule of the automatic search: on or off, daily, weekly or monthly
// (on a day of the month or on the n-th weekday), and the time of day. Only
// the chosen period's controls are shown; the three time pickers share one
// time.
#include "kit/dialog/PropertyPage.h"

#include <windows.h>

#include <functional>

class CSettingsAutoUpdatePage : public kit::PropertyPage {
public:
    // frame: without one nothing is saved; reloadSchedule runs after a save.
    CSettingsAutoUpdatePage(HWND frame, std::function<void()> reloadSchedule);

    // Reads the stored schedule; a value that cannot be read leaves its field.
    void Load();
    // Writes the fields, stopping at the first failure.
    BOOL Save();

    // The page's fields; the weekday is saved from the shown period's combo box.
    BOOL m_bEnabled = TRUE;
    int m_nPeriod = 0; // 0 daily, 1 weekly, 2 monthly
    int m_nChoice = 0; // monthly: 0 day of the month, 1 n-th weekday
    int m_nDay = 1; // not range-checked when typed
    int m_nWeekCount = 0; // 0 first .. 4 last
    int m_nWeekday = 0; // 0 Monday .. 6 Sunday
    int m_nHour = 0;
    int m_nMinute = 0;

    static const int kMinDay = 1;
    static const int kMaxDay = 31;

protected:
    BOOL OnInitDialog() override;
    bool OnApply() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnNotify(NMHDR& header, LRESULT& result) override;

private:
    void ShowPeriod();
    void EnableControls();
    void SetPickerTime(int id) const;
    void TakeFromControls();
    void Changed();

    HWND m_frame;
    std::function<void()> m_reloadSchedule;
    bool m_bFilling = false; // control changes made by the page itself
};
