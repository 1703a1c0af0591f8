// The four settings pages: what they store, what they refuse, and what
// follows a save (schedule reload, tray icon, the quit after a change of
// language).
#include "SheetFixture.h"

#include "foundation/LanguageDll.h"
#include "foundation/QlbDefs.h"
#include "foundation/SettingsStore.h"
#include "res/resource.h"

#include <commctrl.h>
#include <prsht.h>

namespace {

// Upper bound for WaitFor while polling for a message box to appear.
const DWORD kWaitMs = 10000;

// The weekday combo box of each period (daily has none).
int WeekdayCombo(int period) { return period == 1 ? IDC_AU_WEEKLY_WEEKDAY : IDC_AU_MONTHLY_WEEKDAY; }

// Builds the UDN_DELTAPOS notification the spin control would send to its page. This runs the
// page's handler directly, without the arrows being clicked.
void SendSpin(const SSheetDriver& d, int delta)
{
    NMUPDOWN spin = {};
    spin.hdr.hwndFrom = d.Item(IDC_AU_DAY_SPIN);
    spin.hdr.idFrom = IDC_AU_DAY_SPIN;
    spin.hdr.code = UDN_DELTAPOS;
    spin.iDelta = delta;
    SendMessageW(d.page, WM_NOTIFY, IDC_AU_DAY_SPIN, reinterpret_cast<LPARAM>(&spin));
}

} // namespace

TEST_F(SettingsSheetTest, TheScheduleIsStoredAsChosen)
{
    struct SRow {
        const char* name;
        int period; // radio to click: 0 daily, 1 weekly, 2 monthly
        int weekday; // chosen in the period's combo box (daily: in the weekly one first)
        const wchar_t* day; // typed into the day edit, null: untouched
        DWORD storedPeriod, storedWeekday, storedDay;
        const wchar_t* time;
    };
    // The daily row first picks Friday in the weekly combo box, yet stores weekday 0. The monthly
    // row types 45, and 45 is what gets stored.
    const SRow rows[] = {
        { "weekly Thursday 18:30", 1, 3, nullptr, 1, 3, 1, L"1830" },
        { "daily after choosing Friday", 0, 4, nullptr, 0, 0, 1, L"0715" },
        { "monthly on day 45 typed", 2, 6, L"45", 2, 6, 45, L"0005" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_scheduleReloads = 0;
        // "1830" splits into hour 18 and minute 30.
        const int hour = _wtoi(std::wstring(row.time).substr(0, 2).c_str());
        const int minute = _wtoi(std::wstring(row.time).substr(2).c_str());
        const INT_PTR result = RunSheet(0, [&](const SSheetDriver& d) {
            if (row.period == 0) {
                d.Click(IDC_AU_WEEKLY);
                d.Choose(IDC_AU_WEEKLY_WEEKDAY, row.weekday);
            }
            // The three period radio buttons are assumed to have consecutive ids in the order
            // daily, weekly, monthly.
            d.Click(IDC_AU_DAILY + row.period);
            if (row.period != 0)
                d.Choose(WeekdayCombo(row.period), row.weekday);
            if (row.day != nullptr)
                d.Type(IDC_AU_DAY, row.day);
            // Indexed by period, so each schedule sets the time picker of its own group.
            const int pickers[] = { IDC_AU_DAILY_TIME, IDC_AU_WEEKLY_TIME, IDC_AU_MONTHLY_TIME };
            d.SetTime(pickers[row.period], hour, minute);
            d.Press(PSBTN_OK);
            return true;
        });
        EXPECT_EQ(IDOK, result);
        EXPECT_FALSE(m_driveFailed);
        DWORD value = 0;
        EXPECT_TRUE(ReadDword(SET_UPDATEACTIVE, value) && value == 1);
        EXPECT_TRUE(ReadDword(SET_PERIOD, value) && value == row.storedPeriod) << value;
        EXPECT_TRUE(ReadDword(SET_WEEKDAY, value) && value == row.storedWeekday) << value;
        EXPECT_TRUE(ReadDword(SET_DAY, value) && value == row.storedDay) << value;
        std::wstring time;
        DWORD size = 0;
        DWORD type = 0;
        // ReadRaw returns the stored characters, including the terminating NUL counted in the
        // value's size.
        ASSERT_TRUE(ReadRaw(SET_TIME, time, size, type));
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        EXPECT_EQ(std::wstring(row.time) + L'\0', time); // stored with its terminating NUL
        // Exactly one schedule reload follows each successful OK.
        EXPECT_EQ(1, m_scheduleReloads);
        EXPECT_TRUE(Boxes().empty());
    }
}

// The shown value is the current one minus delta, clamped to 1..31, and printed with two digits.
// From the stored 30, delta -1 gives 31 and then stays 31. Typed 2 with +1 gives 01 and then stays
// 01. Typed 45 with +1 becomes 44 and is clamped to 31. Typed 8 with -1 gives 09, which is saved
// as 9.
TEST_F(SettingsSheetTest, TheDaySpinStaysWithinTheMonthAndShowsTwoDigits)
{
    WriteDword(SET_PERIOD, 2);
    WriteDword(SET_DAY, 30);
    struct SStep {
        const wchar_t* typed; // null: nothing typed before the spin
        int delta;
        const wchar_t* shown;
    };
    // The spin's up arrow gives a negative delta.
    const SStep steps[] = {
        { nullptr, -1, L"31" },
        { nullptr, -1, L"31" },
        { L"2", 1, L"01" },
        { nullptr, 1, L"01" },
        { L"45", 1, L"31" },
        { L"8", -1, L"09" },
    };
    // The day edit's text after each step, compared with the steps in order once the sheet has
    // closed.
    std::vector<std::wstring> shown;
    const INT_PTR result = RunSheet(0, [&](const SSheetDriver& d) {
        for (const SStep& step : steps) {
            if (step.typed != nullptr)
                d.Type(IDC_AU_DAY, step.typed);
            SendSpin(d, step.delta);
            shown.push_back(d.Text(IDC_AU_DAY));
        }
        d.Press(PSBTN_OK);
        return true;
    });
    EXPECT_EQ(IDOK, result);
    ASSERT_EQ(ARRAYSIZE(steps), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].shown, shown[i]);
    }
    DWORD day = 0;
    EXPECT_TRUE(ReadDword(SET_DAY, day));
    EXPECT_EQ(9u, day);
}

TEST_F(SettingsSheetTest, AFailedWriteKeepsTheSheetOpenAndWhatWasWrittenStays)
{
    // Only writes of SET_WEEKDAY fail, so the first OK writes some values and then shows the error
    // box. The previous hook is kept and restored after the sheet, so other tests see it again.
    auto previous = CQlbSettingsStore::SetWriteHook([](const wchar_t*, const wchar_t* name) -> LONG {
        return wcscmp(name, SET_WEEKDAY) == 0 ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
    });
    bool stayedOpen = false;
    const INT_PTR result = RunSheet(0, [&](const SSheetDriver& d) {
        d.Click(IDC_AU_WEEKLY);
        d.Press(PSBTN_OK);
        // Returning false marks the drive as failed. m_driveFailed is checked after the sheet
        // returns.
        if (!WaitFor([&] { return BoxCount() == 1; }, kWaitMs))
            return false;
        stayedOpen = IsWindow(d.sheet) && IsWindowVisible(d.page);
        // With the registry writable again, OK saves and closes.
        CQlbSettingsStore::SetWriteHook(nullptr);
        d.Press(PSBTN_OK);
        return true;
    });
    CQlbSettingsStore::SetWriteHook(previous);
    EXPECT_FALSE(m_driveFailed);
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(stayedOpen);
    const std::vector<SRecordedBox> boxes = Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"The settings could not be saved.", boxes[0].text);
    EXPECT_EQ(L"Settings", boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), boxes[0].type & MB_ICONMASK);
    // The failed save caused no reload. Only the second, successful one did.
    EXPECT_EQ(1, m_scheduleReloads); // only after the save that succeeded
    // Preset to 7 so that a read which did not set the value would fail the check against 0.
    DWORD weekday = 7;
    EXPECT_TRUE(ReadDword(SET_WEEKDAY, weekday));
    EXPECT_EQ(0u, weekday);
}

// Each row leaves out one required part: the host, the port, or the user when authentication is
// on. The warning appears, the sheet is then cancelled, and none of the proxy values may exist
// afterwards.
TEST_F(SettingsSheetTest, AnIncompleteProxyIsRefusedAndNothingIsWritten)
{
    struct SRow {
        const char* name;
        const wchar_t* host;
        const wchar_t* port;
        bool auth;
        const wchar_t* user;
    };
    const SRow rows[] = {
        { "no host", L"", L"8080", false, L"" },
        { "no port", L"proxy.local", L"", false, L"" },
        { "authentication without a user", L"proxy.local", L"8080", true, L"" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture's recorded boxes build up across rows, so each row counts from the number it
        // started with.
        const size_t boxesBefore = BoxCount();
        const INT_PTR result = RunSheet(1, [&](const SSheetDriver& d) {
            d.Click(IDC_CN_MANUAL);
            d.Type(IDC_CN_HOST, row.host);
            d.Type(IDC_CN_PORT, row.port);
            if (row.auth)
                d.Click(IDC_CN_AUTH);
            d.Type(IDC_CN_USER, row.user);
            d.Type(IDC_CN_PASSWORD, L"secret");
            d.Press(PSBTN_OK);
            if (!WaitFor([&] { return BoxCount() == boxesBefore + 1; }, kWaitMs))
                return false;
            d.Press(PSBTN_CANCEL);
            return true;
        });
        EXPECT_FALSE(m_driveFailed);
        EXPECT_EQ(IDCANCEL, result);
        const std::vector<SRecordedBox> boxes = Boxes();
        ASSERT_EQ(boxesBefore + 1, boxes.size());
        EXPECT_EQ(0u, boxes.back().text.find(L"The Proxy settings are not complete."));
        EXPECT_EQ(L"Settings", boxes.back().caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), boxes.back().type & MB_ICONMASK);
        // Checked by name, so a failure reports which value was written.
        for (const wchar_t* name : { SET_HOST, SET_PORT, SET_USER, SET_PASS, SET_PROXY, SET_SSL, SET_AUTH })
            EXPECT_FALSE(Exists(name)) << name;
    }
}

// Typing "8080x" leaves "8080": the letter is not accepted by the port edit. Authentication was
// never clicked, so it is stored as 0, and SSL as 1.
TEST_F(SettingsSheetTest, ACompleteProxyIsStoredWithItsPasswordEncrypted)
{
    std::wstring portAfterLetter;
    const INT_PTR result = RunSheet(1, [&](const SSheetDriver& d) {
        d.Click(IDC_CN_MANUAL);
        d.Type(IDC_CN_HOST, L"proxy.local");
        d.Type(IDC_CN_PORT, L"8080");
        d.Type(IDC_CN_PORT, L"8080x");
        portAfterLetter = d.Text(IDC_CN_PORT);
        d.Type(IDC_CN_USER, L"anna");
        d.Type(IDC_CN_PASSWORD, L"s3cret pass");
        d.Click(IDC_CN_SSL);
        d.Press(PSBTN_OK);
        return true;
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"8080", portAfterLetter);
    EXPECT_TRUE(Boxes().empty());
    // Preset to 9 so that a read which did not set the value cannot pass the checks against 0 or
    // 1.
    DWORD value = 9;
    EXPECT_TRUE(ReadDword(SET_PROXY, value) && value == 1);
    EXPECT_TRUE(ReadDword(SET_AUTH, value) && value == 0);
    EXPECT_TRUE(ReadDword(SET_SSL, value) && value == 1);
    std::wstring text;
    DWORD size = 0;
    DWORD type = 0;
    ASSERT_TRUE(ReadRaw(SET_PORT, text, size, type));
    EXPECT_EQ(std::wstring(L"8080") + L'\0', text);
    ASSERT_TRUE(ReadRaw(SET_USER, text, size, type));
    EXPECT_EQ(std::wstring(L"anna") + L'\0', text);
    // The password is stored only encrypted.
    ASSERT_TRUE(ReadRaw(SET_PASS, text, size, type));
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
    EXPECT_EQ(std::wstring::npos, text.find(L"s3cret"));
    std::wstring password;
    EXPECT_TRUE(CQlbSettingsStore().SecureRead(SET_PASS, password));
    EXPECT_EQ(L"s3cret pass", password);

    // Shown again, the page holds what was stored.
    std::wstring host;
    bool manual = false;
    // Reopening the page shows that it loads what was saved. The manual radio button is checked
    // and the host edit is enabled.
    RunSheet(1, [&](const SSheetDriver& d) {
        host = d.Text(IDC_CN_HOST);
        manual = d.Checked(IDC_CN_MANUAL) && IsWindowEnabled(d.Item(IDC_CN_HOST));
        d.Press(PSBTN_CANCEL);
        return true;
    });
    EXPECT_EQ(L"proxy.local", host);
    EXPECT_TRUE(manual);
}

// SetUp creates two language folders, "de" and "fr", each with a qlbrs.dll holding only "MZ". It
// points the host's language folder at them and checks that EnumInstalledLanguages finds exactly
// two.
class SettingsLanguageTest : public SettingsSheetTest {
protected:
    void SetUp() override
    {
        SettingsSheetTest::SetUp();
        for (const wchar_t* code : { L"de", L"fr" }) {
            ASSERT_TRUE(CreateDirectoryW(m_lang.File(code).c_str(), nullptr));
            ASSERT_TRUE(m_lang.WriteFile(std::wstring(code) + L"\\qlbrs.dll", "MZ"));
        }
        m_host.m_sLangFolder = m_lang.Path();
        ASSERT_TRUE(EnumInstalledLanguages(m_lang.Path(), m_languages).m_bOk);
        ASSERT_EQ(2u, m_languages.size());
    }
    // Maps a folder code to the name the list box shows. An unknown code gives an empty string.
    std::wstring NameOf(const wchar_t* code) const
    {
        for (const SLanguageDll& language : m_languages) {
            if (language.m_sTitle == code)
                return language.m_sDisplayName;
        }
        return std::wstring();
    }

    CTempFolder m_lang;
    CLanguageDllList m_languages;
};

// A row counts as changed when the chosen language differs from the stored one. Choosing "Default"
// removes the value, and only a change shows the notice and asks once to quit with wParam 1.
TEST_F(SettingsLanguageTest, AChangedLanguageIsStoredAndClosesTheProgram)
{
    struct SRow {
        const char* name;
        const wchar_t* stored; // folder code stored before, null: none
        const wchar_t* chosen; // folder code chosen, null: "Default"
        bool changed;
    };
    const SRow rows[] = {
        { "another language", nullptr, L"de", true },
        { "back to the default", L"de", nullptr, true },
        { "the same language", L"fr", L"fr", false },
        { "the default again", nullptr, nullptr, false },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts with no stored language, except the one its own row writes.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_LANGUAGEDLL);
        if (row.stored != nullptr)
            WriteText(SET_LANGUAGEDLL, m_lang.File(row.stored));
        m_quitRequests.clear();
        const size_t boxesBefore = BoxCount();
        std::wstring shownAtStart;
        const INT_PTR result = RunSheet(2, [&](const SSheetDriver& d) {
            const HWND list = d.Item(IDC_LANGUAGE_LIST);
            wchar_t text[128] = {};
            // Reads the selected entry's text, which shows that the list starts on the stored
            // language or on "Default".
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(SendMessageW(list, LB_GETCURSEL, 0, 0)),
                reinterpret_cast<LPARAM>(text));
            shownAtStart = text;
            const std::wstring chosen = row.chosen ? NameOf(row.chosen) : L"Default";
            const LRESULT index = SendMessageW(
                list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(chosen.c_str()));
            // LB_FINDSTRINGEXACT returns a negative LB_ERR when the name is not in the list.
            // Returning false then marks the drive as failed.
            if (index < 0)
                return false;
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            d.Press(PSBTN_OK);
            return true;
        });
        EXPECT_FALSE(m_driveFailed);
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ(row.stored ? NameOf(row.stored) : L"Default", shownAtStart);

        std::wstring stored;
        DWORD size = 0;
        DWORD type = 0;
        if (row.chosen == nullptr) {
            EXPECT_FALSE(Exists(SET_LANGUAGEDLL));
        } else {
            ASSERT_TRUE(ReadRaw(SET_LANGUAGEDLL, stored, size, type));
            // Written without its NUL; RegSetValueExW adds the NUL that follows
            // the counted text (as Windows does), so it may be stored anyway.
            if (!stored.empty() && stored.back() == L'\0')
                stored.pop_back();
            EXPECT_EQ(m_lang.File(row.chosen), stored);
        }
        const std::vector<SRecordedBox> boxes = Boxes();
        if (row.changed) {
            ASSERT_EQ(boxesBefore + 1, boxes.size());
            EXPECT_EQ(0u, boxes.back().text.find(L"The change of language will first take effect"));
            EXPECT_EQ(L"Change of language", boxes.back().caption);
            EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), boxes.back().type & MB_ICONMASK);
            EXPECT_EQ(std::vector<WPARAM>({ 1 }), m_quitRequests);
        } else {
            EXPECT_EQ(boxesBefore, boxes.size());
            EXPECT_TRUE(m_quitRequests.empty());
        }
    }
}

// With nothing stored, saving writes the tray icon as 1, autostart as 0 and the splash as 1. The
// tray callback receives the new state once per save, even when nothing changed. The run entry
// exists only when autostart is on.
TEST_F(SettingsSheetTest, OtherOptionsAreStoredAndTheTrayIconFollowsAtOnce)
{
    struct SRow {
        const char* name;
        std::vector<int> clicks;
        bool autoStart, trayIcon;
    };
    // Nothing stored: autostart shows off (no entry), the tray icon on.
    const SRow rows[] = {
        { "nothing changed", {}, false, true },
        { "tray icon off", { IDC_OT_TRAY_ICON }, false, false },
        { "autostart on", { IDC_OT_AUTOSTART }, true, true },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The settings tree and the run entry are removed so that each row starts from nothing
        // stored.
        RegDeleteTreeW(HKEY_CURRENT_USER, REG_KEY_SETTINGS);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, REG_KEY_RUN, QLB_AUTOSTART_VALUE);
        m_trayIcon.clear();
        const INT_PTR result = RunSheet(3, [&](const SSheetDriver& d) {
            for (int id : row.clicks)
                d.Click(id);
            d.Press(PSBTN_OK);
            return true;
        });
        EXPECT_EQ(IDOK, result);
        DWORD value = 9;
        EXPECT_TRUE(ReadDword(SET_TRAYICON, value) && value == (row.trayIcon ? 1u : 0u)) << value;
        EXPECT_TRUE(ReadDword(SET_AUTOSTART, value) && value == (row.autoStart ? 1u : 0u)) << value;
        EXPECT_TRUE(ReadDword(SET_SPLASH, value) && value == 1) << value;
        EXPECT_EQ(std::vector<bool>({ row.trayIcon }), m_trayIcon);
        wchar_t command[512] = {};
        // RegGetValueW takes the buffer size in bytes, not in characters.
        DWORD size = sizeof(command);
        const LONG rc
            = RegGetValueW(HKEY_CURRENT_USER, REG_KEY_RUN, QLB_AUTOSTART_VALUE, RRF_RT_REG_SZ, nullptr, command, &size);
        if (row.autoStart) {
            EXPECT_EQ(ERROR_SUCCESS, rc);
            EXPECT_EQ(CQlbSettingsStore::AutoStartCommand(m_host.m_sProgramPath), command);
        } else {
            // With autostart off, no run entry exists, so the read fails with
            // ERROR_FILE_NOT_FOUND.
            EXPECT_EQ(ERROR_FILE_NOT_FOUND, rc);
        }
    }
}
