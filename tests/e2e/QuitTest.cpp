// The program's end and a start while an earlier instance is still closing,
// from outside: a quit ends the process soon even while a job is stuck in a
// read of a file that never answers, and a start never runs beside an
// instance that has not ended: it waits with a notice that it can give up,
// and ends with a word when that instance never ends.
#include "AppProcess.h"
#include "ProgramTest.h"
#include "ScopedRegistryValue.h"
#include "Screenshot.h"
#include "SilentFile.h"
#include "TestFixtures.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "res/resource.h"

namespace {

const wchar_t kFrameClass[] = L"QuellbrookFrame";

// An uninstall entry of the prefix's user without a version, whose icon is
// a silent file: the version search of the start-up scan reads it.
class CScopedStuckEntry {
public:
    explicit CScopedStuckEntry(const std::wstring& icon)
    {
        CRegKey key;
        if (key.Create(HKEY_CURRENT_USER, Path()) != ERROR_SUCCESS)
            return;
        key.SetString(L"DisplayName", L"E2E Stuck Tool");
        key.SetString(L"Publisher", L"E2E Maker");
        key.SetString(L"DisplayIcon", icon);
        key.SetString(L"UninstallString", L"C:\\windows\\system32\\notepad.exe");
        m_made = true;
    }
    ~CScopedStuckEntry()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, Path().c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, Path().c_str());
    }
    CScopedStuckEntry(const CScopedStuckEntry&) = delete;
    CScopedStuckEntry& operator=(const CScopedStuckEntry&) = delete;
    bool Made() const { return m_made; }

private:
    static std::wstring Path() { return std::wstring(REG_KEY_UNINSTALL) + L"\\QlbE2eStuckTool"; }
    bool m_made = false;
};

class QuitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ERROR_SUCCESS, m_splash.SetDword(0));
        ASSERT_EQ(ERROR_SUCCESS, m_noWelcome.SetDword(1));
        ASSERT_EQ(ERROR_SUCCESS, m_miniStart.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_trayHide.SetDword(1));
    }

    static std::wstring ProgramPath() { return TestProgramFolder() + L"\\Quellbrook.exe"; }

    // A start that must end by itself without ever making a main window; its exit code.
    static DWORD EndsWithoutWindow(e2e::CAppProcess& app, DWORD timeoutMs)
    {
        bool window = false;
        DWORD exitCode = 0xFFFF;
        EXPECT_TRUE(WaitFor(
            [&] {
                window = window || !e2e::TopWindows(app.Id(), kFrameClass).empty();
                return app.WaitExit(0, exitCode);
            },
            timeoutMs));
        EXPECT_FALSE(window);
        return exitCode;
    }

    e2e::CScopedRegistryValue m_splash { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_SPLASH };
    e2e::CScopedRegistryValue m_noWelcome { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_NOWELCOME };
    e2e::CScopedRegistryValue m_miniStart { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_MINISTART };
    e2e::CScopedRegistryValue m_trayHide { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_TRAYHIDE };
};

} // namespace

TEST_F(QuitTest, AQuitEndsTheProcessSoonWhileAJobIsStuckInARead)
{
    CSilentFile file(L"QlbE2eShare");
    CScopedStuckEntry entry(file.Path());
    ASSERT_TRUE(entry.Made());
    e2e::CAppProcess app;
    ASSERT_TRUE(app.Launch(ProgramPath())) << app.Error();
    const HWND frame = e2e::WaitTop(app.Id(), kFrameClass);
    ASSERT_NE(nullptr, frame);
    // The start-up scan's version search now waits for a byte that never comes.
    ASSERT_TRUE(file.WaitOpened(30000));
    Sleep(200);

    const ULONGLONG quit = GetTickCount64();
    ASSERT_TRUE(PostMessageW(frame, WM_QUIT_APP, 1, 0));
    DWORD exitCode = 0;
    ASSERT_TRUE(app.WaitExit(30000, exitCode));
    const ULONGLONG took = GetTickCount64() - quit;
    std::printf("quit with a job stuck in a read: %llu ms\n", took);
    EXPECT_EQ(1u, exitCode);
    // Its bound is about 2 s; the process used to wait for the job 10 s and more.
    EXPECT_LT(took, 8000u);
}

TEST_F(QuitTest, AStartWaitsForAnInstanceThatIsStillClosingAndNeverRunsBesideIt)
{
    CScopedHandle ending(CreateMutexW(nullptr, TRUE, e2e::InstanceMutexName().c_str()));
    ASSERT_TRUE(ending);

    // The user gives up: the start ends, without a window.
    {
        e2e::CAppProcess second;
        ASSERT_TRUE(second.Launch(ProgramPath(), std::wstring(), 5000)) << second.Error();
        const HWND notice = e2e::FindDialog(second.Id(), IDD_STILL_CLOSING);
        ASSERT_NE(nullptr, notice);
        EXPECT_TRUE(e2e::TopWindows(second.Id(), kFrameClass).empty());
        EXPECT_TRUE(e2e::Screenshot(notice, e2e::ArtefactFolder() + L"\\still-closing.png"));
        ASSERT_TRUE(e2e::Click(notice, IDCANCEL));
        EXPECT_EQ(0u, EndsWithoutWindow(second, 15000));
    }

    // A third start waits as well, and runs once the earlier instance has gone.
    e2e::CAppProcess third;
    ASSERT_TRUE(third.Launch(ProgramPath(), std::wstring(), 5000)) << third.Error();
    const HWND notice = e2e::FindDialog(third.Id(), IDD_STILL_CLOSING);
    ASSERT_NE(nullptr, notice);
    EXPECT_TRUE(e2e::TopWindows(third.Id(), kFrameClass).empty());
    ASSERT_TRUE(ReleaseMutex(ending.Get()));
    ending.Reset();
    const HWND frame = e2e::WaitTop(third.Id(), kFrameClass);
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(e2e::WaitGone(notice));
    ASSERT_TRUE(PostMessageW(frame, WM_QUIT_APP, 1, 0));
    DWORD exitCode = 0;
    ASSERT_TRUE(third.WaitExit(e2e::kWindowWaitMs, exitCode));
    EXPECT_EQ(1u, exitCode);
}

TEST_F(QuitTest, AStartEndsWithAWordWhenTheEarlierInstanceNeverEnds)
{
    CScopedHandle ending(CreateMutexW(nullptr, TRUE, e2e::InstanceMutexName().c_str()));
    ASSERT_TRUE(ending);
    e2e::CAppProcess later;
    ASSERT_TRUE(later.Launch(ProgramPath(), std::wstring(), 5000)) << later.Error();
    // It waits half a minute for the earlier instance.
    const HWND box = e2e::FindMessageBox(later.Id(), 60000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"An earlier Quellbrook is still running and did not end, so Quellbrook does not start a second "
              L"time.\n\nPlease wait until the earlier Quellbrook has ended, or end it in the Task Manager, and then "
              L"start Quellbrook again.",
        e2e::Text(GetDlgItem(box, e2e::kMessageBoxTextId)));
    EXPECT_TRUE(e2e::Screenshot(box, e2e::ArtefactFolder() + L"\\earlier-not-ended.png"));
    ASSERT_TRUE(e2e::Click(box, IDOK));
    EXPECT_EQ(3u, EndsWithoutWindow(later, 15000));
    ReleaseMutex(ending.Get());
}
