// The driver against a small window program of the test tree: finding
// windows, texts, commands, dialogs, message boxes, a property sheet, the
// shared registry, screenshots and the exit code.
#include "AppProcess.h"
#include "ScopedRegistryValue.h"
#include "Screenshot.h"
#include "TestFixtures.h"
#include "TestWindowIds.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include <memory>

#include "foundation/RegKey.h"

namespace {

// Class name the test window's frame registers; WaitTop finds the program's top-level window by
// it.
const wchar_t kFrameClass[] = L"QlbE2eTestWindow";

// Reads a string the test window wrote under the scratch key; the result stays empty when the key
// cannot be opened, so a missing write shows as a mismatch against the expected text.
std::wstring ReadValue(const std::wstring& keyPath, const wchar_t* name)
{
    CRegKey key;
    std::wstring value;
    if (key.Open(HKEY_CURRENT_USER, keyPath) == ERROR_SUCCESS)
        key.QueryString(name, value);
    return value;
}

// The PNG's width and height from its header; false when it is no PNG.
bool PngSize(const std::wstring& path, int& width, int& height)
{
    // A PNG starts with an eight-byte signature, then the IHDR chunk's length and type, so width
    // and height sit as big-endian 32-bit numbers at offsets 16 and 20; 24 bytes is the least that
    // holds both.
    std::string bytes;
    if (!ReadFileBytes(path, bytes) || bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0)
        return false;
    // Joins four bytes, most significant first; each is cast to uint8_t before the shift so a byte
    // above 0x7F does not sign-extend. Example: bytes 00 00 01 40 give 320.
    auto big = [&](size_t at) {
        return (static_cast<int>(static_cast<uint8_t>(bytes[at])) << 24)
            | (static_cast<int>(static_cast<uint8_t>(bytes[at + 1])) << 16)
            | (static_cast<int>(static_cast<uint8_t>(bytes[at + 2])) << 8) | static_cast<uint8_t>(bytes[at + 3]);
    };
    width = big(16);
    height = big(20);
    return true;
}

class TestWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own key, passed as the program's only argument, so the program and
        // the test meet in the registry without touching other tests' values.
        m_keyPath = UniqueScratchKeyPath(L"e2ewindow");
        m_greeting.reset(new e2e::CScopedRegistryValue(HKEY_CURRENT_USER, m_keyPath, L"Greeting"));
        // Written before the launch so the program can read it at start and show it in its status
        // bar.
        ASSERT_EQ(ERROR_SUCCESS, m_greeting->SetString(L"Hello from the test"));
        ASSERT_TRUE(m_app.Launch(TestProgramFolder() + L"\\E2eTestWindow.exe", m_keyPath)) << m_app.Error();
        m_frame = e2e::WaitTop(m_app.Id(), kFrameClass);
        ASSERT_NE(nullptr, m_frame);
        // Every check of the program's reaction to a click or command reads this status bar's
        // text.
        m_status = e2e::FindChild(m_frame, STATUSCLASSNAMEW);
        ASSERT_NE(nullptr, m_status);
    }

    void TearDown() override
    {
        // The program ends first so it writes nothing more while the scratch key is removed.
        m_app.Terminate();
        m_greeting.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, m_keyPath.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, m_keyPath.c_str());
    }

    // Polls through WaitFor, because the status bar changes only once the program has handled the
    // input; false when the wait runs out.
    bool StatusIs(const std::wstring& text)
    {
        return WaitFor([&] { return e2e::Text(m_status) == text; });
    }

    std::wstring m_keyPath;
    std::unique_ptr<e2e::CScopedRegistryValue> m_greeting;
    e2e::CAppProcess m_app;
    HWND m_frame = nullptr;
    HWND m_status = nullptr;
};

} // namespace

TEST_F(TestWindowTest, ReadsTheFrameTakesScreenshotsAndSeesTheExitCode)
{
    // The value the test wrote before the start reached the program.
    EXPECT_TRUE(StatusIs(L"Hello from the test")) << e2e::Text(m_status);

    // Tree lists each window as class, id, quoted text and state, with children indented two
    // spaces under their parent.
    const std::wstring tree = e2e::Tree(m_frame);
    EXPECT_NE(std::wstring::npos, tree.find(L"QlbE2eTestWindow id=0 \"End-to-end test window\" visible enabled"))
        << tree.c_str();
    EXPECT_NE(std::wstring::npos, tree.find(L"  Button id=1001 \"Dialog...\" visible enabled")) << tree.c_str();
    EXPECT_NE(std::wstring::npos, tree.find(L"  msctls_statusbar32 id=1004 \"Hello from the test\"")) << tree.c_str();

    const std::wstring windowShot = e2e::ArtefactFolder() + L"\\test-window.png";
    const std::wstring desktopShot = e2e::ArtefactFolder() + L"\\test-window-desktop.png";
    ASSERT_TRUE(e2e::Screenshot(m_frame, windowShot));
    // A null window takes the whole desktop.
    ASSERT_TRUE(e2e::Screenshot(nullptr, desktopShot));
    RECT frameRect = {};
    RECT desktopRect = {};
    GetWindowRect(m_frame, &frameRect);
    GetWindowRect(GetDesktopWindow(), &desktopRect);
    int width = 0;
    int height = 0;
    // The sizes come from the PNG header itself, so a picture of the wrong size, or a file that is
    // no PNG, fails here.
    ASSERT_TRUE(PngSize(windowShot, width, height));
    EXPECT_EQ(frameRect.right - frameRect.left, width);
    EXPECT_EQ(frameRect.bottom - frameRect.top, height);
    ASSERT_TRUE(PngSize(desktopShot, width, height));
    EXPECT_EQ(desktopRect.right - desktopRect.left, width);
    EXPECT_EQ(desktopRect.bottom - desktopRect.top, height);

    // Closing the frame ends the program; its exit code must equal the test window's constant,
    // which shows that WaitExit reports the real code.
    PostMessageW(m_frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(e2e::WaitGone(m_frame));
    DWORD exitCode = 0;
    ASSERT_TRUE(m_app.WaitExit(e2e::kWindowWaitMs, exitCode));
    EXPECT_EQ(static_cast<DWORD>(TESTWINDOW_EXIT_CODE), exitCode);
}

TEST_F(TestWindowTest, ClicksThroughADialogAMessageBoxAndAPropertySheet)
{
    // A dialog opened by clicking the frame's button, closed with OK.
    ASSERT_TRUE(e2e::Click(m_frame, IDC_TESTWINDOW_DIALOG_BUTTON));
    HWND dialog = e2e::FindDialog(m_app.Id(), IDD_TESTWINDOW_DIALOG);
    ASSERT_NE(nullptr, dialog);
    // With a short wait, FindMessageBox must not take the program's own dialog for a message box.
    EXPECT_EQ(nullptr, e2e::FindMessageBox(m_app.Id(), 200)) << "a program dialog is no message box";
    ASSERT_TRUE(e2e::Click(dialog, IDOK));
    EXPECT_TRUE(e2e::WaitGone(dialog));
    EXPECT_TRUE(StatusIs(L"Dialog: OK"));
    EXPECT_EQ(L"OK", ReadValue(m_keyPath, L"Dialog"));

    // A message box opened by a posted command: its text, then Cancel.
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_TESTWINDOW_MESSAGEBOX));
    HWND box = e2e::FindMessageBox(m_app.Id());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"The test window says hello.", e2e::Text(GetDlgItem(box, e2e::kMessageBoxTextId)));
    ASSERT_TRUE(e2e::Click(box, IDCANCEL));
    EXPECT_TRUE(e2e::WaitGone(box));
    EXPECT_TRUE(StatusIs(L"MessageBox: Cancel"));

    // A property sheet: its page is found by its id, the sheet closes only by its own button.
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_TESTWINDOW_SHEET));
    HWND page = e2e::FindDialog(m_app.Id(), IDD_TESTWINDOW_PAGE);
    ASSERT_NE(nullptr, page);
    // A property page is a child of its sheet, so the parent is the window whose buttons
    // PressSheetButton presses.
    HWND sheet = GetParent(page);
    ASSERT_TRUE(e2e::Click(page, IDC_TESTWINDOW_PAGE_CHECK));
    // The check state is polled until the page has handled the click.
    ASSERT_TRUE(WaitFor([&] { return IsDlgButtonChecked(page, IDC_TESTWINDOW_PAGE_CHECK) == BST_CHECKED; }));
    ASSERT_TRUE(e2e::PressSheetButton(sheet, PSBTN_OK));
    EXPECT_TRUE(e2e::WaitGone(sheet));
    EXPECT_EQ(L"applied, checked", ReadValue(m_keyPath, L"Sheet"));

    // An id that no dialog of the program carries: the search gives up after 200 ms and returns
    // null.
    EXPECT_EQ(nullptr, e2e::FindDialog(m_app.Id(), 4242, 200));
}
