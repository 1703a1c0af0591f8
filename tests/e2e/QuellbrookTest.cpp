// The real program, started and driven from outside.
#include "AppProcess.h"
#include "ScopedRegistryValue.h"
#include "Screenshot.h"
#include "TestFixtures.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "res/resource.h"

namespace {

const wchar_t kFrameClass[] = L"QuellbrookFrame";

class QuellbrookTest : public testing::Test {
protected:
    std::wstring ProgramPath() const { return TestProgramFolder() + L"\\Quellbrook.exe"; }
    // The German test library (15.0.1962.5) beside the test programs.
    std::wstring GermanLibraryFolder() const { return TestProgramFolder() + L"\\testlang\\de"; }

    void SetUp() override
    {
        // No splash, welcome or silent start in the way.
        ASSERT_EQ(ERROR_SUCCESS, m_splash.SetDword(0));
        ASSERT_EQ(ERROR_SUCCESS, m_noWelcome.SetDword(1));
        ASSERT_EQ(ERROR_SUCCESS, m_miniStart.Delete());
    }

    // The settings of the prefix's user, put back after the test.
    e2e::CScopedRegistryValue m_languageChoice { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_LANGUAGEDLL };
    e2e::CScopedRegistryValue m_splash { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_SPLASH };
    e2e::CScopedRegistryValue m_noWelcome { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_NOWELCOME };
    e2e::CScopedRegistryValue m_miniStart { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_MINISTART };
    e2e::CAppProcess m_app;
};

} // namespace

TEST_F(QuellbrookTest, StartsInGermanShowsItsStatusBarAndEndsWithExitCodeZero)
{
    ASSERT_EQ(ERROR_SUCCESS, m_languageChoice.SetString(GermanLibraryFolder()));
    ASSERT_TRUE(m_app.Launch(ProgramPath())) << m_app.Error();
    HWND frame = e2e::WaitTop(m_app.Id(), kFrameClass);
    ASSERT_NE(nullptr, frame);
    // The window appears while it is being made: its bars exist once it shows.
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(frame) != FALSE; }));
    HWND status = e2e::FindChild(frame, STATUSCLASSNAMEW, ID_VIEW_STATUS_BAR);
    ASSERT_NE(nullptr, status) << e2e::Tree(frame).c_str();

    // String 205 of the German library, with no programs counted yet.
    EXPECT_TRUE(WaitFor([&] { return e2e::Text(status) == L"Installierte Programme: 0"; })) << e2e::Tree(frame).c_str();
    const DWORD statusStyle = 0x56008200;
    EXPECT_EQ(statusStyle, static_cast<DWORD>(GetWindowLongPtrW(status, GWL_STYLE)) & statusStyle);
    EXPECT_TRUE(e2e::Screenshot(nullptr, e2e::ArtefactFolder() + L"\\quellbrook-de.png"));

    // Exit, and "Yes" to the question.
    ASSERT_TRUE(PostMessageW(frame, WM_QUIT_APP, 0, 0));
    HWND question = e2e::FindDialog(m_app.Id(), IDD_QUIT);
    ASSERT_NE(nullptr, question);
    ASSERT_TRUE(e2e::Click(question, IDYES));
    DWORD exitCode = 1;
    ASSERT_TRUE(m_app.WaitExit(e2e::kWindowWaitMs, exitCode));
    EXPECT_EQ(0u, exitCode);
}
