// Dialogs and property sheets made from the language library's templates,
// found by their QbDlgId and driven by posted messages from another thread,
// as the end-to-end driver does from another process.
#include "kit/dialog/Dialog.h"
#include "kit/dialog/PropertySheet.h"

#include "LanguageFixture.h"
#include "TestFixtures.h"
#include "TestIds.h"
#include "kit/app/MessageLoop.h"
#include "kit/app/ResourceChain.h"
#include "kit/app/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Reads at most 127 characters into a zeroed buffer, so longer text is cut and a failed read gives
// an empty string.
std::wstring WindowText(HWND window)
{
    wchar_t text[128] = {};
    ::GetWindowTextW(window, text, 128);
    return text;
}

// WaitFor repeats the look-up until it succeeds or gives up. found keeps the last result, so a
// timeout returns null and the callers end their driver with a non-zero code.
HWND WaitForDialog(UINT id)
{
    HWND found = nullptr;
    WaitFor([&] { return (found = FindDialogById(id)) != nullptr; });
    return found;
}

// Built from the IDD_NAME template. name and remember go into the controls when the dialog opens
// and come back only through a successful OK; cancels counts the OnCancel calls.
class NameDialog : public kit::Dialog {
public:
    NameDialog()
        : Dialog(IDD_NAME)
    {
    }
    // In and out fields.
    std::wstring name = L"Anna";
    bool remember = true;
    int cancels = 0;

protected:
    BOOL OnInitDialog() override
    {
        SetItemText(IDC_NAME, name);
        SetCheck(IDC_OPTION, remember);
        return TRUE;
    }
    void OnOK() override
    {
        const std::wstring typed = GetItemText(IDC_NAME);
        // An empty name neither ends the dialog nor changes the fields, so OK does nothing until
        // something is typed.
        if (typed.empty())
            return; // stays open
        name = typed;
        remember = GetCheck(IDC_OPTION);
        EndDialog(IDOK);
    }
    void OnCancel() override
    {
        ++cancels;
        // The base handling still runs after counting; in the modeless test it leaves the window
        // existing but hidden.
        Dialog::OnCancel();
    }
};

class CountingPage : public kit::PropertyPage {
public:
    explicit CountingPage(UINT id)
        : PropertyPage(id)
    {
    }
    // Atomic because the driver thread polls these counters while the sheet's thread changes them.
    // refusedApplies and wizardButtons are set before DoModal and are used only on the sheet's
    // thread.
    std::atomic<int> loads { 0 };
    std::atomic<int> applies { 0 };
    std::atomic<int> resets { 0 };
    int refusedApplies = 0; // the first n applies fail
    DWORD wizardButtons = 0; // posted at each activation when set

protected:
    void OnLoad() override { ++loads; }
    bool OnSetActive() override
    {
        // Posting queues the button change for the sheet to handle after this activation returns.
        if (wizardButtons != 0)
            ::PostMessageW(SheetWindow(), PSM_SETWIZBUTTONS, 0, wizardButtons);
        return true;
    }
    bool OnApply() override
    {
        ++applies;
        if (refusedApplies > 0) {
            --refusedApplies;
            // A false return refuses the apply and keeps the sheet open. With refusedApplies at 1,
            // the first OK fails and the second succeeds.
            return false;
        }
        return true;
    }
    void OnReset() override { ++resets; }
};

class DialogTest : public testing::Test {
protected:
    // Each test takes its templates from the "de" library, which is accepted at this required
    // version. TearDown frees it, so the next test starts from the program's own resources.
    void SetUp() override
    {
        ASSERT_TRUE(
            kit::ResourceChain::LoadLanguageLibrary(TestLibraryPath(L"de"), MakePackedVersion(15, 0, 1962, 0)).m_bOk);
    }
    void TearDown() override { kit::ResourceChain::FreeLanguageLibrary(); }
};

TEST_F(DialogTest, AModalDialogFromTheLibraryTakesAndGivesItsFields)
{
    NameDialog dialog;
    std::wstring caption;
    std::wstring shownName;
    kit::Thread driver;
    // The driver starts first because DoModal does not return until the driver posts IDOK.
    // DoModal's loop also serves the driver's SendMessage calls to the controls.
    ASSERT_TRUE(driver.Start([&] {
        const HWND window = WaitForDialog(IDD_NAME);
        if (window == nullptr)
            return 1u;
        caption = WindowText(window);
        shownName = WindowText(::GetDlgItem(window, IDC_NAME));
        ::SendMessageW(::GetDlgItem(window, IDC_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Bernd"));
        ::SendMessageW(::GetDlgItem(window, IDC_OPTION), BM_SETCHECK, BST_UNCHECKED, 0);
        ::PostMessageW(window, WM_COMMAND, IDOK, 0);
        return 0u;
    }));
    EXPECT_EQ(IDOK, dialog.DoModal(nullptr));
    ASSERT_TRUE(driver.Join(10000));
    EXPECT_EQ(0u, driver.ExitCode());
    EXPECT_EQ(L"Ihr Name", caption);
    // "Anna" shows that the in field reached the control before the driver saw the window, while
    // the caption comes from the library's template.
    EXPECT_EQ(L"Anna", shownName);
    EXPECT_EQ(L"Bernd", dialog.name);
    EXPECT_FALSE(dialog.remember);
    // Once the modal dialog has ended, its window is gone, so the look-up, which also sees hidden
    // windows, finds nothing.
    EXPECT_EQ(nullptr, FindDialogById(IDD_NAME));
}

TEST_F(DialogTest, AModelessDialogGetsItsKeysThroughTheMessageLoop)
{
    HWND window = nullptr;
    {
        NameDialog dialog;
        ASSERT_TRUE(dialog.CreateModeless(nullptr));
        window = dialog.Hwnd();
        EXPECT_EQ(window, FindDialogById(IDD_NAME));
        EXPECT_EQ(L"Anna", dialog.GetItemText(IDC_NAME));
        dialog.Show(SW_SHOW);
        MSG escape = { ::GetDlgItem(window, IDC_NAME), WM_KEYDOWN, VK_ESCAPE, 0, 0, {} };
        // An Escape aimed at the edit control is claimed for its dialog and runs OnCancel once;
        // the window is hidden, not destroyed.
        EXPECT_TRUE(kit::MessageLoop::PreTranslate(escape));
        EXPECT_EQ(1, dialog.cancels);
        EXPECT_TRUE(::IsWindow(window));
        EXPECT_FALSE(::IsWindowVisible(window));
    }
    // The window goes with the dialog object at the end of the block. After that, PreTranslate no
    // longer claims an Escape for that handle.
    EXPECT_FALSE(::IsWindow(window));
    MSG escape = { window, WM_KEYDOWN, VK_ESCAPE, 0, 0, {} };
    EXPECT_FALSE(kit::MessageLoop::PreTranslate(escape));
}

TEST_F(DialogTest, ARefusedApplyKeepsTheSheetOpenAndUnshownPagesAreLeftAlone)
{
    CountingPage general(IDD_PAGE_ONE);
    CountingPage other(IDD_PAGE_TWO);
    general.refusedApplies = 1;
    kit::PropertySheet sheet(L"Settings", nullptr);
    sheet.AddPage(general);
    sheet.AddPage(other);
    std::wstring tabCaption;
    kit::Thread driver;
    ASSERT_TRUE(driver.Start([&] {
        const HWND page = WaitForDialog(IDD_PAGE_ONE);
        if (page == nullptr)
            return 1u;
        const HWND window = ::GetParent(page);
        tabCaption = WindowText(page);
        ::PostMessageW(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
        // The second press is posted only after the refused apply has been counted, so the two
        // presses are handled one after the other and applies ends at 2.
        if (!WaitFor([&] { return general.applies == 1; }))
            return 2u;
        ::PostMessageW(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
        return 0u;
    }));
    EXPECT_EQ(IDOK, sheet.DoModal());
    ASSERT_TRUE(driver.Join(10000));
    EXPECT_EQ(0u, driver.ExitCode());
    EXPECT_EQ(1, general.loads);
    EXPECT_EQ(2, general.applies);
    // The second page is never shown, so it is never loaded or asked to apply.
    EXPECT_EQ(0, other.loads);
    EXPECT_EQ(0, other.applies);
    EXPECT_FALSE(sheet.IsWindow());
}

TEST_F(DialogTest, CancelEndsTheSheetWithoutApplying)
{
    CountingPage general(IDD_PAGE_ONE);
    kit::PropertySheet sheet(L"Settings", nullptr);
    sheet.AddPage(general);
    kit::Thread driver;
    ASSERT_TRUE(driver.Start([&] {
        const HWND page = WaitForDialog(IDD_PAGE_ONE);
        if (page != nullptr)
            ::PostMessageW(::GetParent(page), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return page ? 0u : 1u;
    }));
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    ASSERT_TRUE(driver.Join(10000));
    EXPECT_EQ(0, general.applies);
    // Cancel resets the shown page once and applies nothing.
    EXPECT_EQ(1, general.resets);
}

TEST_F(DialogTest, AWizardGoesToItsNextPageAndFinishes)
{
    CountingPage welcome(IDD_PAGE_ONE);
    CountingPage last(IDD_PAGE_TWO);
    welcome.wizardButtons = PSWIZB_NEXT;
    last.wizardButtons = PSWIZB_BACK | PSWIZB_FINISH;
    kit::PropertySheet sheet(L"Export", nullptr);
    sheet.SetWizardMode();
    sheet.AddPage(welcome);
    sheet.AddPage(last);
    kit::Thread driver;
    ASSERT_TRUE(driver.Start([&] {
        const HWND page = WaitForDialog(IDD_PAGE_ONE);
        if (page == nullptr)
            return 1u;
        const HWND window = ::GetParent(page);
        ::PostMessageW(window, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        // Finish is pressed only after the second page exists and has loaded, so each page loads
        // exactly once.
        if (WaitForDialog(IDD_PAGE_TWO) == nullptr || !WaitFor([&] { return last.loads == 1; }))
            return 2u;
        ::PostMessageW(window, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        return 0u;
    }));
    EXPECT_EQ(IDOK, sheet.DoModal());
    ASSERT_TRUE(driver.Join(10000));
    EXPECT_EQ(0u, driver.ExitCode());
    EXPECT_EQ(1, welcome.loads);
    EXPECT_EQ(1, last.loads);
}

} // namespace
