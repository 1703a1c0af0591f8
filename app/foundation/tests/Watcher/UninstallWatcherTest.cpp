#include "foundation/UninstallWatcher.h"

#include <gtest/gtest.h>

#include <atomic>

#include "LogCapture.h"
#include "TestMessageWindow.h"
#include "foundation/RegKey.h"
#include "foundation/StrFormat.h"
#include "TestFixtures.h"

namespace {

const DWORD kSettleMs = 300;

// A scratch key that stands in for the uninstall key in every location the
// scan reads: below HKLM\Software in both views (redirected per view like the
// real one) and below HKCU\Software; no other test touches it.
class UninstallWatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = UniqueScratchKeyPath(L"watch");
        m_settings.keys = UninstallLocations(m_path);
        for (const SWatchedKey& where : m_settings.keys) {
            CRegKey key;
            ASSERT_EQ(ERROR_SUCCESS, key.Create(where.root, m_path, KEY_ALL_ACCESS | where.view));
        }
        m_settings.settleMs = kSettleMs;
        m_settings.onArmed = [this] { ++m_armed; };
    }

    void TearDown() override
    {
        CUninstallWatcher::Stop();
        for (const SWatchedKey& where : UninstallLocations(m_path))
            DeleteTree(where);
    }

    static void DeleteTree(const SWatchedKey& where)
    {
        CRegKey key;
        if (key.Open(where.root, where.path, KEY_ALL_ACCESS | where.view) == ERROR_SUCCESS) {
            RegDeleteTreeW(key.Get(), nullptr);
            key.Close();
            RegDeleteKeyExW(where.root, where.path.c_str(), where.view, 0);
        }
    }

    // Writes an uninstall entry of a subkey and three values, the way an installer does.
    static void WriteEntry(const SWatchedKey& where, const std::wstring& name)
    {
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(where.root, where.path + L"\\" + name, KEY_ALL_ACCESS | where.view));
        ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"DisplayName", name));
        ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"DisplayVersion", L"1.0"));
        ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"UninstallString", L"C:\\x\\uninst.exe"));
    }

    // The machine hive's default view of the 32-bit program.
    SWatchedKey Machine32() const { return m_settings.keys[0]; }

    // The user's location at path is named as not followed, and the watch as left with none.
    static void ExpectNotFollowed(const CLogCapture& log, const std::wstring& path)
    {
        EXPECT_TRUE(log.Contains(ToUtf8(L"] HKEY_CURRENT_USER\\" + path + L" is not followed: "))) << log.Text();
        EXPECT_TRUE(log.Contains("] No uninstall location is followed")) << log.Text();
    }

    bool StartAndWaitArmed(HWND window, int times = 1)
    {
        return CUninstallWatcher::Start(window, m_settings) && WaitFor([this, times] { return m_armed >= times; });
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
    WriteEntry(Machine32(), L"BurstApp");
    ASSERT_TRUE(sink.WaitForMessage(WM_SOFTWARE_CHANGED));
    EXPECT_GE(arrived - firstChange, kSettleMs - 20); // tick granularity
    EXPECT_EQ(0u, wParam);
    EXPECT_EQ(0, lParam);
    // Registered again for the next change, then stopped: the burst gave exactly one message.
    ASSERT_TRUE(WaitFor([this] { return m_armed >= 2; }));
    CUninstallWatcher::Stop();
    sink.Pump();
    EXPECT_EQ(1u, sink.Count(WM_SOFTWARE_CHANGED));
    EXPECT_FALSE(CUninstallWatcher::IsRunning());
}

// An installer writes where its program's kind belongs: a 64-bit one to the
// 64-bit view, a 32-bit one to the 32-bit view or, per user, to the user's
// hive. Each is a location the scan reads, and each starts a rescan.
TEST_F(UninstallWatcherTest, EveryLocationTheScanReadsIsWatched)
{
    CTestMessageWindow sink;
    ASSERT_TRUE(StartAndWaitArmed(sink.Handle()));
    const wchar_t* names[] = { L"MachineNarrowApp", L"MachineWideApp", L"UserApp" };
    ASSERT_EQ(3u, m_settings.keys.size());
    for (size_t i = 0; i < m_settings.keys.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Armed again after the last message: each change is one of its own.
        ASSERT_TRUE(WaitFor([this, i] { return m_armed >= static_cast<int>(i) + 1; }));
        WriteEntry(m_settings.keys[i], names[i]);
        EXPECT_TRUE(sink.WaitForMessage(WM_SOFTWARE_CHANGED, 10000, i + 1));
    }
    ASSERT_TRUE(WaitFor([this] { return m_armed >= 4; }));
    // Changes in two locations within one settle time: one rescan.
    WriteEntry(m_settings.keys[0], L"Second");
    WriteEntry(m_settings.keys[2], L"Second");
    EXPECT_TRUE(sink.WaitForMessage(WM_SOFTWARE_CHANGED, 10000, 4));
    EXPECT_FALSE(sink.WaitForMessage(WM_SOFTWARE_CHANGED, kSettleMs + 700, 5));
}

// The rescan that a message starts may read a location before an installer
// writes there: what changes while the window handles the message is
// reported once more.
TEST_F(UninstallWatcherTest, AChangeWhileTheWindowHandlesTheMessageGivesOneMore)
{
    CTestMessageWindow sink;
    sink.OnMessage(WM_SOFTWARE_CHANGED, [this, &sink](WPARAM, LPARAM) -> LRESULT {
        if (sink.Count(WM_SOFTWARE_CHANGED) == 1)
            WriteEntry(m_settings.keys[2], L"DuringTheRescan");
        return 0;
    });
    ASSERT_TRUE(StartAndWaitArmed(sink.Handle()));
    WriteEntry(Machine32(), L"First");
    EXPECT_TRUE(sink.WaitForMessage(WM_SOFTWARE_CHANGED, 10000, 2));
    EXPECT_FALSE(sink.WaitForMessage(WM_SOFTWARE_CHANGED, kSettleMs + 700, 3));
}

// The user's uninstall key is often missing until the first per-user
// install makes it: its parent is watched until then, for the key only.
TEST_F(UninstallWatcherTest, AMissingKeyIsWatchedFromItsParentUntilItIsMade)
{
    CTestMessageWindow sink;
    const SWatchedKey missing = { HKEY_CURRENT_USER, m_path + L"\\Uninstall", KEY_WOW64_32KEY };
    m_settings.keys = { missing };
    ASSERT_TRUE(StartAndWaitArmed(sink.Handle()));
    {
        CRegKey beside;
        ASSERT_EQ(ERROR_SUCCESS, beside.Create(HKEY_CURRENT_USER, m_path + L"\\Other", KEY_ALL_ACCESS | missing.view));
    }
    EXPECT_FALSE(sink.WaitForMessage(WM_SOFTWARE_CHANGED, kSettleMs + 700));
    ASSERT_TRUE(WaitFor([this] { return m_armed >= 2; }));

    WriteEntry(missing, L"FirstUserApp");
    ASSERT_TRUE(sink.WaitForMessage(WM_SOFTWARE_CHANGED));
    // Now the key itself, with its subtree and values.
    ASSERT_TRUE(WaitFor([this] { return m_armed >= 3; }));
    CRegKey entry;
    ASSERT_EQ(
        ERROR_SUCCESS, entry.Open(HKEY_CURRENT_USER, missing.path + L"\\FirstUserApp", KEY_ALL_ACCESS | missing.view));
    ASSERT_EQ(ERROR_SUCCESS, entry.SetString(L"DisplayVersion", L"2.0"));
    EXPECT_TRUE(sink.WaitForMessage(WM_SOFTWARE_CHANGED, 10000, 2));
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
    WriteEntry(Machine32(), L"SettlingApp");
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
    WriteEntry(Machine32(), L"PendingApp");
    // The watcher now blocks in its send to this thread, which does not pump.
    ASSERT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_SENDMESSAGE));
    CUninstallWatcher::Stop();
    EXPECT_FALSE(CUninstallWatcher::IsRunning());
    sink.Pump();
    EXPECT_EQ(0u, sink.CountAll());
}

TEST_F(UninstallWatcherTest, NothingToWatchMeansNoWatch)
{
    CTestMessageWindow sink;
    CLogCapture log(LOG_ERR);
    const std::wstring path = m_path + L"\\does-not-exist\\Uninstall";
    m_settings.keys = { { HKEY_CURRENT_USER, path, KEY_WOW64_32KEY } };
    ASSERT_TRUE(CUninstallWatcher::Start(sink.Handle(), m_settings));
    ASSERT_TRUE(WaitFor([] { return !CUninstallWatcher::IsRunning(); }));
    EXPECT_EQ(0, m_armed);
    ExpectNotFollowed(log, path);
}

// A location that goes while it is watched, its parent with it, is no longer
// followed: the log names it, and says so when none is left.
TEST_F(UninstallWatcherTest, ALocationThatGoesIsLoggedAsNotFollowed)
{
    CTestMessageWindow sink;
    CLogCapture log(LOG_ERR);
    const std::wstring parent = m_path + L"\\Going";
    const SWatchedKey going = { HKEY_CURRENT_USER, parent + L"\\Uninstall", KEY_WOW64_32KEY };
    WriteEntry(going, L"App");
    m_settings.keys = { going };
    ASSERT_TRUE(StartAndWaitArmed(sink.Handle()));
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_CURRENT_USER, parent.c_str()));
    ASSERT_TRUE(WaitFor([] { return !CUninstallWatcher::IsRunning(); }));
    ExpectNotFollowed(log, going.path);
}
