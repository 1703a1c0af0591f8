#include "foundation/UninstallWatcher.h"

#include <gtest/gtest.h>

#include <atomic>

#include "TestMessageWindow.h"
#include "foundation/RegKey.h"
#include "TestFixtures.h"

namespace {

const DWORD kSettleMs = 300;
// The view the watcher watches, and the one it must not hear (the 64-bit view
// for this 32-bit program).
const REGSAM kWatchedView = kNativeRegistryView;
const REGSAM kOtherView = kNativeRegistryView == KEY_WOW64_32KEY ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;

// A scratch key below HKLM\Software that stands in for the uninstall key; it
// is redirected per view like the real one, and no other test touches it.
class UninstallWatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = UniqueScratchKeyPath(L"watch");
        for (REGSAM view : { KEY_WOW64_32KEY, KEY_WOW64_64KEY }) {
            CRegKey key;
            ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_LOCAL_MACHINE, m_path, KEY_ALL_ACCESS | view));
        }
        m_settings.path = m_path;
        m_settings.settleMs = kSettleMs;
        m_settings.onArmed = [this] { ++m_armed; };
    }

    void TearDown() override
    {
        CUninstallWatcher::Stop();
        for (REGSAM view : { KEY_WOW64_32KEY, KEY_WOW64_64KEY })
            DeleteView(view);
    }

    void DeleteView(REGSAM view)
    {
        CRegKey key;
        if (key.Open(HKEY_LOCAL_MACHINE, m_path, KEY_ALL_ACCESS | view) == ERROR_SUCCESS) {
            RegDeleteTreeW(key.Get(), nullptr);
            key.Close();
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), view, 0);
        }
    }

    // Writes an uninstall entry of a subkey and three values, the way an installer does.
    void WriteEntry(const std::wstring& name, REGSAM view)
    {
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_LOCAL_MACHINE, m_path + L"\\" + name, KEY_ALL_ACCESS | view));
        ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"DisplayName", name));
        ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"DisplayVersion", L"1.0"));
        ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"UninstallString", L"C:\\x\\uninst.exe"));
    }

    bool StartAndWaitArmed(HWND window)
    {
        return CUninstallWatcher::Start(window, m_settings) && WaitFor([this] { return m_armed >= 1; });
    }

    std::wstring m_path;
    SUninstallWatchSettings m_settings;
    std::atomic<int> m_armed { 0 };
};

} // namespace

TEST_F(UninstallWatcherTest, BurstOfChangesGivesOneMessageAfterTheSettleTime)
{
    CTestMessageWindow sink;
    DWORD arrived = 0;
    WPARAM wParam = 1;
    LPARAM lParam = 1;
    sink.OnMessage(WM_SOFTWARE_CHANGED, [&](WPARAM w, LPARAM l) -> LRESULT {
        arrived = GetTickCount();
        wParam = w;
        lParam = l;
        return 0;
    });
    ASSERT_TRUE(StartAndWaitArmed(sink.Handle()));
    EXPECT_TRUE(CUninstallWatcher::IsRunning());
    EXPECT_FALSE(CUninstallWatcher::Start(sink.Handle(), m_settings)); // one watcher per process

    DWORD firstChange = GetTickCount();
    WriteEntry(L"BurstApp", kWatchedView);
    ASSERT_TRUE(sink.WaitForMessage(WM_SOFTWARE_CHANGED));
    EXPECT_GE(arrived - firstChange, kSettleMs - 20); // tick granularity
    EXPECT_EQ(0u, wParam);
    EXPECT_EQ(0, lParam);
    // Re-registered after the send, then stopped: the burst gave exactly one message.
    ASSERT_TRUE(WaitFor([this] { return m_armed >= 2; }));
    CUninstallWatcher::Stop();
    sink.Pump();
    EXPECT_EQ(1u, sink.Count(WM_SOFTWARE_CHANGED));
    EXPECT_FALSE(CUninstallWatcher::IsRunning());
}

TEST_F(UninstallWatcherTest, ChangeInTheOtherViewIsNotWatched)
{
    CTestMessageWindow sink;
    ASSERT_TRUE(StartAndWaitArmed(sink.Handle()));
    WriteEntry(L"WideApp", kOtherView);
    EXPECT_FALSE(sink.WaitForMessage(WM_SOFTWARE_CHANGED, kSettleMs + 700));
    // Still watching: the native view's change is reported.
    WriteEntry(L"NarrowApp", kWatchedView);
    EXPECT_TRUE(sink.WaitForMessage(WM_SOFTWARE_CHANGED));
}

TEST_F(UninstallWatcherTest, StopWhileIdleEndsPromptlyAndSendsNothing)
{
    CTestMessageWindow sink;
    ASSERT_TRUE(StartAndWaitArmed(sink.Handle()));
    DWORD start = GetTickCount();
    CUninstallWatcher::Stop();
    EXPECT_LT(GetTickCount() - start, 2000u);
    EXPECT_FALSE(CUninstallWatcher::IsRunning());
    sink.Pump();
    EXPECT_EQ(0u, sink.CountAll());
}

TEST_F(UninstallWatcherTest, StopDuringTheSettleTimeSendsNothing)
{
    CTestMessageWindow sink;
    m_settings.settleMs = 60000;
    ASSERT_TRUE(StartAndWaitArmed(sink.Handle()));
    WriteEntry(L"SettlingApp", kWatchedView);
    DWORD start = GetTickCount();
    CUninstallWatcher::Stop();
    EXPECT_LT(GetTickCount() - start, 2000u);
    sink.Pump();
    EXPECT_EQ(0u, sink.CountAll());
}

TEST_F(UninstallWatcherTest, StopWhileTheSendIsPendingDoesNotDeadlock)
{
    CTestMessageWindow sink;
    m_settings.settleMs = 0;
    ASSERT_TRUE(StartAndWaitArmed(sink.Handle()));
    WriteEntry(L"PendingApp", kWatchedView);
    // The watcher now blocks in its send to this thread, which does not pump.
    ASSERT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_SENDMESSAGE));
    CUninstallWatcher::Stop();
    EXPECT_FALSE(CUninstallWatcher::IsRunning());
    sink.Pump();
    EXPECT_EQ(0u, sink.CountAll());
}

TEST_F(UninstallWatcherTest, MissingKeyMeansNoWatch)
{
    CTestMessageWindow sink;
    m_settings.path = m_path + L"\\does-not-exist";
    ASSERT_TRUE(CUninstallWatcher::Start(sink.Handle(), m_settings));
    ASSERT_TRUE(WaitFor([] { return !CUninstallWatcher::IsRunning(); }));
    EXPECT_EQ(0, m_armed);
}
