/*
 * Runs the settings sheet modally on the test thread while a second thread waits for its pages and
 * hands an SSheetDriver to a test's callback, which acts on one page through window messages.
 * SetUp makes a frame window whose procedure finds the fixture through the window's user data and
 * records WM_QUIT_APP requests. SetUp also wires the host callbacks and the message-box sink to
 * recorders. Once the sheet returns, RunSheet dispatches whatever is left in the thread's queue,
 * so messages posted to the frame are recorded. The registry helpers read and write values under
 * REG_KEY_SETTINGS in HKEY_CURRENT_USER.
 */
#include "SheetFixture.h"

#include "WindowDriver.h"
#include "foundation/MessageSink.h"
#include "foundation/QlbDefs.h"
#include "kit/app/Thread.h"
#include "res/resource.h"

#include <commctrl.h>
#include <prsht.h>

namespace {

const wchar_t kFrameClass[] = L"QlbSettingsTestFrame";
// Indexed by RunSheet's pageIndex, which must be 0 to 3. Entry 0 is the page waited for first, to
// find the sheet.
const int kPageIds[] = { IDD_SETTINGS_AUTOUPDATE, IDD_SETTINGS_CONNECT, IDD_SETTINGS_LANGUAGE, IDD_SETTINGS_OTHER };
const DWORD kWaitMs = 15000;

} // namespace

void SSheetDriver::Click(int id) const { SendMessageW(Item(id), BM_CLICK, 0, 0); }

void SSheetDriver::Type(int id, const std::wstring& text) const
{
    SendMessageW(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring SSheetDriver::Text(int id) const
{
    // WM_GETTEXT copies at most 255 characters plus the terminator, so longer texts come back cut.
    wchar_t text[256] = {};
    SendMessageW(Item(id), WM_GETTEXT, ARRAYSIZE(text), reinterpret_cast<LPARAM>(text));
    return text;
}

bool SSheetDriver::Checked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SSheetDriver::Choose(int comboId, int index) const
{
    SendMessageW(Item(comboId), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL sends no notification, so this WM_COMMAND is what lets the page react as it
    // would to a user's choice.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(comboId)));
}

void SSheetDriver::SetTime(int pickerId, int hour, int minute) const
{
    SYSTEMTIME time = {};
    // Keeps today's date so the picker gets a valid date; only the time of day changes.
    GetLocalTime(&time);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = 0;
    time.wMilliseconds = 0;
    SendMessageW(Item(pickerId), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

// Posted rather than sent, so the driver thread does not wait while the sheet handles the button
// and ends.
void SSheetDriver::Press(int button) const { PostMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

void SettingsSheetTest::SetUp()
{
    WNDCLASSW frameClass = {};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = GetModuleHandleW(nullptr);
    frameClass.lpszClassName = kFrameClass;
    RegisterClassW(&frameClass); // fails harmlessly when a previous test registered it
    m_frame = CreateWindowExW(0, kFrameClass, L"Frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, m_frame);
    // FrameProc checks for null, because messages that arrive before this line carry no fixture
    // pointer.
    SetWindowLongPtrW(m_frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    m_host.m_sProgramPath = L"C:\\Program Files\\Quellbrook\\Quellbrook.exe";
    m_host.m_reloadSchedule = [this] { ++m_scheduleReloads; };
    m_host.m_showTrayIcon = [this](bool shown) { m_trayIcon.push_back(shown); };
    SetAppMessageBoxSink([this](const std::wstring& text, const std::wstring& caption, UINT type) {
        std::lock_guard<std::mutex> lock(m_boxLock);
        m_boxes.push_back({ text, caption, type });
        return IDOK;
    });
}

void SettingsSheetTest::TearDown()
{
    SetAppMessageBoxSink(nullptr);
    if (m_frame != nullptr)
        DestroyWindow(m_frame);
}

LRESULT CALLBACK SettingsSheetTest::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<SettingsSheetTest*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_QUIT_APP && self != nullptr) {
        self->m_quitRequests.push_back(wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

INT_PTR SettingsSheetTest::RunSheet(int pageIndex, const std::function<bool(const SSheetDriver&)>& drive)
{
    m_driveFailed = false;
    kit::Thread driver;
    bool started = driver.Start([&]() -> unsigned {
        SSheetDriver d;
        HWND first = e2e::FindDialog(GetCurrentProcessId(), kPageIds[0], kWaitMs);
        if (first == nullptr)
            return 1;
        // A page's parent is the sheet, so messages like PSM_SETCURSEL go there.
        d.sheet = GetParent(first);
        if (pageIndex > 0)
            SendMessageW(d.sheet, PSM_SETCURSEL, static_cast<WPARAM>(pageIndex), 0);
        d.page = e2e::FindDialog(GetCurrentProcessId(), kPageIds[pageIndex], kWaitMs);
        // Cancel ends the sheet on failure, so ShowSettingsSheet returns to the test thread.
        if (d.page == nullptr || !drive(d)) {
            m_driveFailed = true;
            d.Press(PSBTN_CANCEL);
        }
        return 0;
    });
    EXPECT_TRUE(started);
    // Blocks in the sheet's modal loop until the driver thread's actions end it.
    const INT_PTR result = ShowSettingsSheet(m_frame, m_host);
    EXPECT_TRUE(driver.Join(kWaitMs));
    // What the pages posted to the frame.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    return result;
}

std::vector<SRecordedBox> SettingsSheetTest::Boxes()
{
    std::lock_guard<std::mutex> lock(m_boxLock);
    return m_boxes;
}

size_t SettingsSheetTest::BoxCount()
{
    std::lock_guard<std::mutex> lock(m_boxLock);
    return m_boxes.size();
}

bool SettingsSheetTest::ReadDword(const wchar_t* name, DWORD& value) const
{
    DWORD size = sizeof(value);
    DWORD type = 0;
    // RRF_RT_ANY accepts every type, so a value stored with a type other than REG_DWORD is
    // reported as false.
    return RegGetValueW(HKEY_CURRENT_USER, REG_KEY_SETTINGS, name, RRF_RT_ANY, &type, &value, &size) == ERROR_SUCCESS
        && type == REG_DWORD;
}

bool SettingsSheetTest::ReadRaw(const wchar_t* name, std::wstring& text, DWORD& size, DWORD& type) const
{
    wchar_t buffer[512] = {};
    // Leaves one character of the zeroed buffer unused after the data.
    size = sizeof(buffer) - sizeof(wchar_t);
    type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, REG_KEY_SETTINGS, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return false;
    // Keeps the raw byte count. A REG_SZ stored with its terminator, such as 8 bytes for "abc",
    // yields 4 characters, the last being L'\0'.
    text.assign(buffer, size / sizeof(wchar_t));
    return true;
}

bool SettingsSheetTest::Exists(const wchar_t* name) const
{
    std::wstring text;
    DWORD size = 0;
    DWORD type = 0;
    return ReadRaw(name, text, size, type);
}

void SettingsSheetTest::WriteDword(const wchar_t* name, DWORD value) const
{
    RegSetKeyValueW(HKEY_CURRENT_USER, REG_KEY_SETTINGS, name, REG_DWORD, &value, sizeof(value));
}

void SettingsSheetTest::WriteText(const wchar_t* name, const std::wstring& text) const
{
    // The size counts the terminator: "abc" is stored as 8 bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, REG_KEY_SETTINGS, name, REG_SZ, text.c_str(),
        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}
