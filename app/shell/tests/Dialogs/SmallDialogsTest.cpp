// The small dialogs' buttons and fields: each dialog runs modally on the
// test thread while a driver thread finds it by its id, sets its controls
// and presses a button, as a user would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestFixtures.h"
#include "WindowDriver.h"
#include "foundation/QlbSettings.h"
#include "foundation/SettingsStore.h"
#include "kit/app/ResourceChain.h"
#include "kit/app/Thread.h"
#include "kit/dialog/Dialog.h"
#include "res/resource.h"
#include "shell/dialogs/QlbQuitDlg.h"
#include "shell/dialogs/QlbResLoadDlg.h"
#include "shell/dialogs/SelfUpdateDlg.h"
#include "shell/dialogs/WelcomeDlg.h"

namespace {

// How the driver ends a dialog.
enum class EPress { Button, Escape, CloseBox };

struct SPress {
    EPress how;
    // Only EPress::Button uses this field; the other rows leave it 0.
    int button; // for EPress::Button
};

std::wstring ItemText(HWND dialog, int id)
{
    wchar_t text[512] = {};
    // Texts longer than 511 characters come back cut off.
    GetWindowTextW(GetDlgItem(dialog, id), text, 512);
    return text;
}

// Runs the dialog modally; the driver gets its window to set controls (on
// the driver thread, by sent messages) before the press is posted.
INT_PTR RunDialog(kit::Dialog& dialog, const SPress& press, const std::function<void(HWND)>& prepare = nullptr)
{
    kit::Thread driver;
    // The driver finds the dialog by the template id the dialog reports. Its exit code 1 means the
    // window never showed.
    EXPECT_TRUE(driver.Start([&]() -> unsigned {
        HWND window = e2e::FindDialog(GetCurrentProcessId(), static_cast<int>(dialog.TemplateId()));
        if (window == nullptr)
            return 1;
        // prepare runs on the driver thread with sent messages, so its reads and changes are done
        // before the press is posted.
        if (prepare)
            prepare(window);
        switch (press.how) {
        case EPress::Button:
            // The posted message is a button click, with the button's own window as the sender.
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(press.button, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(window, press.button)));
            break;
        case EPress::Escape:
            PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
            break;
        case EPress::CloseBox:
            PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
        return 0;
    }));
    // Blocks on the test thread until the posted press is handled.
    const INT_PTR result = dialog.DoModal(nullptr);
    EXPECT_TRUE(driver.Join(10000));
    // An exit code of 0 means the dialog was found and pressed.
    EXPECT_EQ(0u, driver.ExitCode());
    return result;
}

void SetCheck(HWND dialog, int id, bool checked)
{
    SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

} // namespace

// Yes gives IDOK. No, Cancel, Escape and the close box all give IDCANCEL.
TEST(SmallDialogsTest, OnlyYesQuits)
{
    const struct {
        const char* name;
        SPress press;
        INT_PTR result;
    } rows[] = {
        { "Yes", { EPress::Button, IDYES }, IDOK },
        { "No", { EPress::Button, IDNO }, IDCANCEL },
        { "Cancel", { EPress::Button, IDCANCEL }, IDCANCEL },
        { "Escape", { EPress::Escape, 0 }, IDCANCEL },
        { "close box", { EPress::CloseBox, 0 }, IDCANCEL },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CQlbQuitDlg dialog;
        EXPECT_EQ(row.result, RunDialog(dialog, row.press));
    }
}

TEST(SmallDialogsTest, TheLanguageErrorAsksWhetherToStartAndLinksToTheLibraries)
{
    const struct {
        const char* name;
        SPress press;
        INT_PTR result;
    } rows[] = {
        { "Yes", { EPress::Button, IDYES }, IDOK },
        { "No", { EPress::Button, IDNO }, IDCANCEL },
        { "Escape", { EPress::Escape, 0 }, IDCANCEL },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::wstring link;
        CQlbResLoadDlg dialog;
        // The link text is read before the press, while the dialog is still up.
        EXPECT_EQ(
            row.result, RunDialog(dialog, row.press, [&](HWND window) { link = ItemText(window, IDC_RESLOAD_LINK); }));
        EXPECT_EQ(kit::ResourceChain::String(IDS_URL_LANGUAGES), link);
        // This rules out a pass where both the resource string and the control are empty.
        EXPECT_FALSE(link.empty());
    }
}

TEST(SmallDialogsTest, BothSelfUpdateButtonsAnswerOkWithTheirFlags)
{
    const struct {
        int button;
        bool tick;
        bool installNow;
    } rows[] = {
        { IDC_SU_YES, false, true },
        { IDC_SU_YES, true, true },
        { IDC_SU_NO, false, false },
        { IDC_SU_NO, true, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "button " << row.button << " ticked " << row.tick);
        CSelfUpdateDlg dialog;
        // The flag starts at the opposite of the expected value, so a match shows that the button
        // set it.
        dialog.m_bInstallNow = !row.installNow;
        bool shownTicked = true;
        EXPECT_EQ(IDOK, RunDialog(dialog, { EPress::Button, row.button }, [&](HWND window) {
            // The box is read before it is set: the dialog must show it unticked.
            shownTicked = SendMessageW(GetDlgItem(window, IDC_SU_AUTOMATIC), BM_GETCHECK, 0, 0) == BST_CHECKED;
            SetCheck(window, IDC_SU_AUTOMATIC, row.tick);
        }));
        EXPECT_FALSE(shownTicked);
        EXPECT_EQ(row.installNow, dialog.m_bInstallNow);
        // The stored flag must follow the tick that was set, whichever button was pressed.
        EXPECT_EQ(row.tick, dialog.m_bAutomaticInstall);
    }
    CSelfUpdateDlg dialog;
    // Escape is the only way shown here to get IDCANCEL.
    EXPECT_EQ(IDCANCEL, RunDialog(dialog, { EPress::Escape, 0 }));
}

TEST(SmallDialogsTest, WelcomeStoresAndSendsAsTheAnswersSay)
{
    const struct {
        const wchar_t* eMail;
        bool newsletter;
        bool ok;
        bool noWelcome;
        // With OK, no-welcome is stored except when the newsletter is ticked with no e-mail.
        // Sending needs both an e-mail and the newsletter. Cancel stores and sends nothing.
        bool sent;
    } rows[] = {
        { L"", false, true, true, false },
        { L"", true, true, false, false },
        { L"anna@example.org", false, true, true, false },
        { L"anna@example.org", true, true, true, true },
        { L"", false, false, false, false },
        { L"", true, false, false, false },
        { L"anna@example.org", false, false, false, false },
        { L"anna@example.org", true, false, false, false },
    };
    for (const auto& row : rows) {
        // Every row runs with the search box both ticked and unticked.
        for (bool searchNow : { true, false }) {
            SCOPED_TRACE(testing::Message() << "e-mail '" << row.eMail << "' newsletter " << row.newsletter << " ok "
                                            << row.ok << " search " << searchNow);
            // Held for this one run, around the dialog and the read of SET_NOWELCOME below.
            CScopedRegistryOverride hkcu;
            std::vector<std::wstring> sent;
            CWelcomeDlg dialog(nullptr, 0);
            // The send is replaced by a recorder, so the test counts sends and sees their
            // arguments without sending anything.
            dialog.m_send
                = [&](const std::wstring& name, const std::wstring& eMail) { sent.push_back(name + L"|" + eMail); };
            bool shownNewsletter = false;
            bool shownSearch = false;
            const INT_PTR result = RunDialog(dialog, { EPress::Button, row.ok ? IDOK : IDCANCEL }, [&](HWND window) {
                shownNewsletter
                    = SendMessageW(GetDlgItem(window, IDC_WELCOME_NEWSLETTER), BM_GETCHECK, 0, 0) == BST_CHECKED;
                shownSearch
                    = SendMessageW(GetDlgItem(window, IDC_WELCOME_SEARCH_NOW), BM_GETCHECK, 0, 0) == BST_CHECKED;
                SendMessageW(GetDlgItem(window, IDC_WELCOME_EMAIL), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(row.eMail));
                SetCheck(window, IDC_WELCOME_NEWSLETTER, row.newsletter);
                SetCheck(window, IDC_WELCOME_SEARCH_NOW, searchNow);
            });
            // Both boxes must start ticked.
            EXPECT_TRUE(shownNewsletter);
            EXPECT_TRUE(shownSearch);
            EXPECT_EQ(row.ok ? IDOK : IDCANCEL, result);
            DWORD noWelcome = 0;
            // The setting counts only when it can be read and equals 1. A missing value counts as
            // not stored.
            EXPECT_EQ(row.noWelcome, CQlbSettingsStore().ReadDword(SET_NOWELCOME, noWelcome) && noWelcome == 1);
            EXPECT_EQ(row.sent ? 1u : 0u, sent.size());
            if (row.sent && !sent.empty()) {
                // The name part is empty, so the record is "|" followed by the e-mail.
                EXPECT_EQ(std::wstring(L"|") + row.eMail, sent[0]);
            }
            if (row.ok) {
                // m_bSearchNow is checked only after OK, since Cancel's value is not asserted.
                EXPECT_EQ(searchNow, dialog.m_bSearchNow);
            }
        }
    }
}
