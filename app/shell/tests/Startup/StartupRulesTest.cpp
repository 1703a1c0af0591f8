// The application object's paths, the single-instance event and its
// watcher, and the check and load of a language library.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "TestFixtures.h"
#include "TestMessageWindow.h"
#include "foundation/MessageSink.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/ScopedHandle.h"
#include "foundation/SettingsStore.h"
#include "kit/app/ResourceChain.h"
#include "shell/app/QlbBrowserApp.h"
#include "shell/app/SingleInstance.h"

TEST(StartupRulesTest, PathsBesideTheProgram)
{
    const struct {
        const wchar_t* exePath;
        bool on64BitWindows;
        bool want64;
        const wchar_t* lang;
        const wchar_t* launcher;
    } rows[] = {
        { L"C:\\Apps\\Quellbrook.exe", false, false, L"C:\\Apps\\lang", L"C:\\Apps\\qlbro32.exe" },
        { L"C:\\Apps\\Quellbrook.exe", false, true, L"C:\\Apps\\lang", L"C:\\Apps\\qlbro32.exe" },
        { L"C:\\Apps\\Quellbrook.exe", true, false, L"C:\\Apps\\lang", L"C:\\Apps\\qlbro32.exe" },
        { L"C:\\Apps\\Quellbrook.exe", true, true, L"C:\\Apps\\lang", L"C:\\Apps\\qlbro64.exe" },
        { L"\\\\server\\share\\q.exe", true, true, L"\\\\server\\share\\lang", L"\\\\server\\share\\qlbro64.exe" },
        { L"Quellbrook.exe", true, true, L"", L"" },
        { L"", true, true, L"", L"" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.exePath << " " << row.on64BitWindows << row.want64);
        EXPECT_EQ(row.lang, CQlbBrowserApp::ProgramFolderFile(row.exePath, L"lang"));
        EXPECT_EQ(row.launcher, CQlbBrowserApp::LauncherPathFor(row.exePath, row.on64BitWindows, row.want64));
    }
}

TEST(StartupRulesTest, TheEventIsNamedPerUser)
{
    EXPECT_EQ(L"Local\\Quellbrook_anna_39f2a7ec-d5f9-4c7a-94f4-3418ef5f0ad6", CSingleInstance::EventName(L"anna"));
    EXPECT_EQ(L"Local\\Quellbrook_39f2a7ec-d5f9-4c7a-94f4-3418ef5f0ad6", CSingleInstance::EventName(L""));
}

namespace {

// An instance as another process holds it: its objects belong to a thread
// of its own, which lives until End (a process's end lets its mutex go).
class CInstanceOnThread {
public:
    CInstanceOnThread(const std::wstring& name, HWND target)
        : m_ready(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , m_withdraw(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , m_withdrawn(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , m_end(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = std::thread([this, name, target] {
            CSingleInstance instance(name);
            m_check = instance.Check(true);
            if (m_check == CSingleInstance::ECheck::First && target != nullptr)
                instance.StartWatcher(WM_SECOND_INSTANCE, target);
            SetEvent(m_ready.Get());
            const HANDLE waits[] = { m_withdraw.Get(), m_end.Get() };
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
                instance.Withdraw(3000);
                SetEvent(m_withdrawn.Get());
                WaitForSingleObject(m_end.Get(), INFINITE);
            }
        });
        WaitForSingleObject(m_ready.Get(), INFINITE);
    }
    ~CInstanceOnThread() { End(); }

    CSingleInstance::ECheck Checked() const { return m_check; }
    // The instance begins to end: it takes over no later start.
    void Withdraw()
    {
        SetEvent(m_withdraw.Get());
        WaitForSingleObject(m_withdrawn.Get(), INFINITE);
    }
    void End()
    {
        SetEvent(m_end.Get());
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    CScopedHandle m_ready;
    CScopedHandle m_withdraw;
    CScopedHandle m_withdrawn;
    CScopedHandle m_end;
    CSingleInstance::ECheck m_check = CSingleInstance::ECheck::NoEvent;
    std::thread m_thread;
};

std::wstring TestInstanceName(const wchar_t* test)
{
    return CSingleInstance::EventName(test + std::to_wstring(GetCurrentProcessId()));
}

} // namespace

TEST(StartupRulesTest, ALaterInstanceSignalsTheWatcherOfTheFirst)
{
    const std::wstring name = TestInstanceName(L"startup-test-");
    CTestMessageWindow tray;
    CInstanceOnThread first(name, tray.Handle());
    ASSERT_EQ(CSingleInstance::ECheck::First, first.Checked());

    {
        CSingleInstance quiet(name);
        EXPECT_EQ(CSingleInstance::ECheck::Other, quiet.Check(false));
        EXPECT_FALSE(quiet.StartWatcher(WM_SECOND_INSTANCE, tray.Handle()));
    }
    CSingleInstance second(name);
    EXPECT_EQ(CSingleInstance::ECheck::Other, second.Check(true));
    EXPECT_TRUE(tray.WaitForMessage(WM_SECOND_INSTANCE));
    tray.Pump();
    EXPECT_EQ(1u, tray.Count(WM_SECOND_INSTANCE));

    first.End();
    tray.Pump();
    EXPECT_EQ(1u, tray.Count(WM_SECOND_INSTANCE));
}

TEST(StartupRulesTest, AStartWhileTheFirstStillStartsReachesItOnceItsWindowIsThere)
{
    const std::wstring name = TestInstanceName(L"startup-early-");
    CSingleInstance first(name);
    ASSERT_EQ(CSingleInstance::ECheck::First, first.Check(true));
    // The later start, from a thread of its own as another process would
    // be, hands over and ends before the first has a window to be told.
    CSingleInstance::ECheck later = CSingleInstance::ECheck::NoEvent;
    std::thread([&] { later = CSingleInstance(name).Check(true); }).join();
    ASSERT_EQ(CSingleInstance::ECheck::Other, later);

    CTestMessageWindow tray;
    ASSERT_TRUE(first.StartWatcher(WM_SECOND_INSTANCE, tray.Handle()));
    EXPECT_TRUE(tray.WaitForMessage(WM_SECOND_INSTANCE));
    tray.Pump();
    EXPECT_EQ(1u, tray.Count(WM_SECOND_INSTANCE));
}

TEST(StartupRulesTest, TheEventIsFreeAgainOnceTheFirstHasGone)
{
    const std::wstring name = TestInstanceName(L"startup-free-");
    {
        CInstanceOnThread first(name, nullptr);
        ASSERT_EQ(CSingleInstance::ECheck::First, first.Checked());
    }
    CSingleInstance next(name);
    EXPECT_EQ(CSingleInstance::ECheck::First, next.Check(true));
}

namespace {

// The notice of a waiting start, as the start drives it; the user's part is
// the test's.
class CRecordedNotice : public CSingleInstance::IWaitNotice {
public:
    void Show() override
    {
        ++m_shown;
        if (m_onShow)
            m_onShow();
    }
    bool Pump() override { return m_bGiveUp; }
    void Close() override { ++m_closed; }
    void ReportNotEnded() override { ++m_reported; }

    std::function<void()> m_onShow;
    std::atomic<bool> m_bGiveUp { false };
    int m_shown = 0;
    int m_closed = 0;
    int m_reported = 0;
};

} // namespace

TEST(StartupRulesTest, AStartRunsOnlyWhenNoOtherInstanceRunsOrEnds)
{
    enum EEarlier { NONE, RUNNING, ENDS_SOON, ENDS_AFTER_NOTICE, NEVER_ENDS };
    const struct {
        const char* name;
        EEarlier earlier;
        bool giveUp; // the user gives up as soon as the notice shows
        CSingleInstance::ECheck result;
        int shown; // the notice shown, closed after it
        int reported; // "did not end" told
    } rows[] = {
        { "no earlier instance", NONE, false, CSingleInstance::ECheck::First, 0, 0 },
        { "a running instance takes over", RUNNING, false, CSingleInstance::ECheck::Other, 0, 0 },
        { "an ending instance goes before the notice", ENDS_SOON, false, CSingleInstance::ECheck::First, 0, 0 },
        { "an ending instance goes while the notice shows", ENDS_AFTER_NOTICE, false, CSingleInstance::ECheck::First, 1,
            0 },
        { "the user gives up", NEVER_ENDS, true, CSingleInstance::ECheck::GaveUp, 1, 0 },
        { "it never ends: the start says so and ends", NEVER_ENDS, false, CSingleInstance::ECheck::NotEnded, 1, 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring name = TestInstanceName(L"startup-case-");
        CTestMessageWindow tray;
        std::unique_ptr<CInstanceOnThread> first;
        if (row.earlier != NONE) {
            first.reset(new CInstanceOnThread(name, tray.Handle()));
            ASSERT_EQ(CSingleInstance::ECheck::First, first->Checked());
            if (row.earlier != RUNNING)
                first->Withdraw();
        }
        CRecordedNotice notice;
        notice.m_bGiveUp = row.giveUp;
        if (row.earlier == ENDS_AFTER_NOTICE)
            notice.m_onShow = [&] { first->End(); };
        // Short for the case that never ends, else long enough never to be reached.
        const DWORD bound = row.earlier == NEVER_ENDS ? 1000 : 60000;
        const DWORD noticeAfter = row.earlier == ENDS_SOON ? 60000 : 100;

        CSingleInstance later(name);
        std::atomic<bool> checked { false };
        CSingleInstance::ECheck result = CSingleInstance::ECheck::NoEvent;
        std::thread start([&] {
            result = later.Check(true, &notice, bound, noticeAfter);
            checked = true;
        });
        if (row.earlier == ENDS_SOON) {
            // Not handed to the ending instance: still waiting while it lives.
            Sleep(300);
            EXPECT_FALSE(checked);
            first->End();
        }
        start.join();
        EXPECT_EQ(row.result, result);
        EXPECT_EQ(row.shown, notice.m_shown);
        EXPECT_EQ(row.shown, notice.m_closed);
        EXPECT_EQ(row.reported, notice.m_reported);
        if (row.earlier == RUNNING) {
            EXPECT_TRUE(tray.WaitForMessage(WM_SECOND_INSTANCE));
        }
        tray.Pump();
        EXPECT_EQ(row.earlier == RUNNING ? 1u : 0u, tray.Count(WM_SECOND_INSTANCE));
        // Only a start that runs as the first takes over later ones.
        EXPECT_EQ(row.result == CSingleInstance::ECheck::First, later.StartWatcher(WM_SECOND_INSTANCE, tray.Handle()));
    }
}

TEST(StartupRulesTest, AStartAfterOneThatGaveUpStillWaitsForTheEndingInstance)
{
    const std::wstring name = TestInstanceName(L"startup-third-");
    CTestMessageWindow tray;
    CInstanceOnThread first(name, tray.Handle());
    ASSERT_EQ(CSingleInstance::ECheck::First, first.Checked());
    first.Withdraw();
    {
        CRecordedNotice notice;
        notice.m_bGiveUp = true;
        CSingleInstance second(name);
        ASSERT_EQ(CSingleInstance::ECheck::GaveUp, second.Check(true, &notice, 60000, 50));
    }

    // The third start neither runs beside the ending instance nor hands
    // itself to the one that gave up: it waits, and runs once the first has gone.
    CRecordedNotice notice;
    notice.m_onShow = [&] { first.End(); };
    CSingleInstance third(name);
    EXPECT_EQ(CSingleInstance::ECheck::First, third.Check(true, &notice, 60000, 50));
    EXPECT_EQ(1, notice.m_shown);
    tray.Pump();
    EXPECT_EQ(0u, tray.Count(WM_SECOND_INSTANCE));

    // A fourth start (another thread, as the mutex is the third's thread's)
    // finds the third running and hands itself over.
    CSingleInstance::ECheck fourth = CSingleInstance::ECheck::NoEvent;
    std::thread([&] { fourth = CSingleInstance(name).Check(false, nullptr, 60000, 50); }).join();
    EXPECT_EQ(CSingleInstance::ECheck::Other, fourth);
}

TEST(StartupRulesTest, OnlyALibraryOfThisVersionIsUsable)
{
    CTempFolder folder;
    const std::wstring bin = TestProgramFolder();
    const struct {
        const char* name;
        std::wstring path;
        BOOL unusable;
    } rows[] = {
        { "15.0.1962.5", bin + L"\\testlang\\de\\qlbrs.dll", FALSE },
        { "15.1.1962.0", bin + L"\\testlang-refused\\de\\qlbrs.dll", TRUE },
        { "missing", folder.File(L"qlbrs.dll"), TRUE },
        { "empty path", L"", TRUE },
        { "a folder", folder.Path(), TRUE },
        { "no version resource", folder.File(L"plain.dll"), TRUE },
    };
    ASSERT_TRUE(folder.WriteFile(L"plain.dll", "MZ not a library"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.unusable, CQlbBrowserApp::IsLanguageLibraryUnusable(row.path));
    }
}

TEST(StartupRulesTest, ALibraryThatPassesTheCheckButCannotBeLoadedLeavesTheBuiltInEnglish)
{
    CTempFolder folder;
    const std::wstring library = folder.File(L"qlbrs.dll");
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"\\testlang\\de\\qlbrs.dll").c_str(), library.c_str(), FALSE));
    std::vector<std::pair<std::wstring, UINT>> boxes;
    const MessageBoxSink oldSink = SetAppMessageBoxSink([&](const std::wstring& text, const std::wstring&, UINT type) {
        boxes.emplace_back(text, type);
        return IDOK;
    });
    EXPECT_TRUE(CQlbBrowserApp::LoadCheckedLanguageLibrary(library, false));
    EXPECT_NE(nullptr, kit::ResourceChain::LanguageLibrary());
    EXPECT_TRUE(boxes.empty());
    kit::ResourceChain::FreeLanguageLibrary();

    // Held open for writing, as while it is being replaced: its version still
    // reads, but the library cannot be loaded.
    CScopedFile writer(CreateFileW(
        library.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer.IsValid());
    ASSERT_FALSE(CQlbBrowserApp::IsLanguageLibraryUnusable(library));
    for (bool silent : { false, true }) {
        SCOPED_TRACE(silent ? "silent" : "shown");
        boxes.clear();
        EXPECT_FALSE(CQlbBrowserApp::LoadCheckedLanguageLibrary(library, silent));
        EXPECT_EQ(nullptr, kit::ResourceChain::LanguageLibrary());
        if (silent) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(L"Resource DLL " + library + L" could not be loaded.", boxes[0].first);
            EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), boxes[0].second);
        }
    }
    SetAppMessageBoxSink(oldSink);
}

// The service answers in the language of the locale id that requests carry:
// it follows the texts the user sees, so a chosen library that cannot be
// loaded leaves the built-in English with its own id.
TEST(StartupRulesTest, RequestsCarryTheLocaleOfTheLanguageTheStartRunsIn)
{
    CScopedRegistryOverride hkcu;
    CTempFolder lang;
    const std::wstring folder = lang.File(L"de");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring library = folder + L"\\qlbrs.dll";
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"\\testlang\\de\\qlbrs.dll").c_str(), library.c_str(), FALSE));
    ASSERT_TRUE(CQlbSettingsStore().WriteString(
        SET_LANGUAGEDLL, folder, static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))));

    CQlbBrowserApp::SLanguageChoice loaded;
    ASSERT_TRUE(CQlbBrowserApp::LoadLanguageLibrary(lang.Path(), true, loaded));
    EXPECT_NE(nullptr, kit::ResourceChain::LanguageLibrary());
    EXPECT_EQ(LANG_GERMAN, PRIMARYLANGID(LANGIDFROMLCID(loaded.m_lcid))) << loaded.m_lcid;
    EXPECT_EQ(L"de", loaded.m_sCode.substr(0, 2));
    kit::ResourceChain::FreeLanguageLibrary();

    // Held open for writing: its version reads, but it cannot be loaded.
    CScopedFile writer(CreateFileW(
        library.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer.IsValid());
    CQlbBrowserApp::SLanguageChoice english;
    ASSERT_TRUE(CQlbBrowserApp::LoadLanguageLibrary(lang.Path(), true, english));
    EXPECT_EQ(nullptr, kit::ResourceChain::LanguageLibrary());
    EXPECT_EQ(1033u, english.m_lcid);
    EXPECT_EQ(L"en", english.m_sCode);
}
