// The program's start from outside: a second start hands its file to the
// first and ends, the language library is checked (and one that cannot be
// loaded is named, the start going on in English), and a silent start goes
// straight into the notification area.
#include "inventory/connection/SoapCon.h"

#include "AppProcess.h"
#include "ProgramTest.h"
#include "ScopedRegistryValue.h"
#include "TestFixtures.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/ScopedHandle.h"
#include "foundation/SettingsStore.h"
#include "inventory/model/ExportData.h"
#include "res/resource.h"

namespace {

const wchar_t kFrameClass[] = L"QuellbrookFrame";
const wchar_t kSplashClass[] = L"SplashUpClass";
const int kImportsTab = 2;

// Watches the settings key for written or deleted values.
class CSettingsWatch {
public:
    CSettingsWatch()
        : m_event(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_key.Create(HKEY_CURRENT_USER, REG_KEY_SETTINGS, KEY_NOTIFY | KEY_WOW64_64KEY);
        RegNotifyChangeKeyValue(m_key.Get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, m_event.Get(), TRUE);
    }
    bool Changed() const { return WaitForSingleObject(m_event.Get(), 0) == WAIT_OBJECT_0; }

private:
    CRegKey m_key;
    CScopedHandle m_event;
};

// The notification area of the desktop's taskbar shows an icon: the taskbar
// is one plain colour without any.
bool TrayShowsAnIcon()
{
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT area = {};
    if (taskbar == nullptr || !GetWindowRect(taskbar, &area))
        return false;
    HDC screen = GetDC(nullptr);
    const COLORREF plain = GetPixel(screen, area.right - 1, area.top + 1);
    bool icon = false;
    for (int y = area.top; y < area.bottom && !icon; ++y) {
        for (int x = area.left; x < area.right && !icon; ++x)
            icon = GetPixel(screen, x, y) != plain;
    }
    ReleaseDC(nullptr, screen);
    return icon;
}

class StartupTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ERROR_SUCCESS, m_splash.SetDword(0));
        ASSERT_EQ(ERROR_SUCCESS, m_noWelcome.SetDword(1));
        ASSERT_EQ(ERROR_SUCCESS, m_miniStart.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_language.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_import.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_trayIcon.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_trayHide.SetDword(1));
    }

    std::wstring ProgramPath() const { return TestProgramFolder() + L"\\Quellbrook.exe"; }
    std::wstring RefusedLibraryFolder() const { return TestProgramFolder() + L"\\testlang-refused\\de"; }

    // A program-list file with one program.
    std::wstring WriteList(const std::wstring& name, const std::wstring& title)
    {
        const std::wstring path = m_folder.File(name);
        CSoapCon connection;
        EXPECT_TRUE(connection.CreateProgramList(path, title).m_bOk);
        CExportData program;
        program.m_sName = L"Handed program";
        program.m_sPublisher = L"Publisher";
        EXPECT_TRUE(connection.AddProgram(program).m_bOk);
        EXPECT_TRUE(connection.WriteProgramList().m_bOk);
        connection.FreeProgramList();
        return path;
    }

    // Starts the program and waits for its main window (shown or not).
    HWND Start(e2e::CAppProcess& app, const std::wstring& arguments = std::wstring())
    {
        EXPECT_TRUE(app.Launch(ProgramPath(), arguments)) << app.Error();
        return e2e::WaitTop(app.Id(), kFrameClass);
    }

    static void QuitAtOnce(e2e::CAppProcess& app, HWND frame)
    {
        ASSERT_TRUE(PostMessageW(frame, WM_QUIT_APP, 1, 0));
        DWORD exitCode = 0;
        ASSERT_TRUE(app.WaitExit(e2e::kWindowWaitMs, exitCode));
        EXPECT_EQ(1u, exitCode);
    }

    // Starts a later instance in the list files' folder; it must end by itself
    // without ever making a main window.
    void StartLater(const std::wstring& arguments)
    {
        e2e::CAppProcess later;
        ASSERT_TRUE(later.Launch(ProgramPath(), arguments, 5000, m_folder.Path())) << later.Error();
        bool window = false;
        DWORD exitCode = 1;
        EXPECT_TRUE(WaitFor([&] {
            window = window || !e2e::TopWindows(later.Id(), kFrameClass).empty();
            return later.WaitExit(0, exitCode);
        }));
        EXPECT_FALSE(window);
        EXPECT_EQ(0u, exitCode);
    }

    e2e::CScopedRegistryValue m_splash { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_SPLASH };
    e2e::CScopedRegistryValue m_noWelcome { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_NOWELCOME };
    e2e::CScopedRegistryValue m_miniStart { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_MINISTART };
    e2e::CScopedRegistryValue m_language { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_LANGUAGEDLL };
    e2e::CScopedRegistryValue m_import { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_IMPORT };
    e2e::CScopedRegistryValue m_trayIcon { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_TRAYICON };
    e2e::CScopedRegistryValue m_trayHide { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_TRAYHIDE };
    e2e::CScopedRegistryValue m_autoStart { HKEY_CURRENT_USER, REG_KEY_RUN, QLB_AUTOSTART_VALUE };
    CTempFolder m_folder;
};

} // namespace

TEST_F(StartupTest, ALaterStartHandsItsFileToTheFirstAndEnds)
{
    e2e::CAppProcess first;
    HWND frame = Start(first);
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, e2e::FindDialog(first.Id(), IDD_TRAY));
    HWND tabs = e2e::FindChild(frame, WC_TABCONTROLW, ID_RIBBON_TABS);
    ASSERT_NE(nullptr, tabs);
    WriteList(L"handed.qpl", L"Handed over");
    WriteList(L"other.qpl", L"Other");

    // One file, named relative to the later start's working folder.
    CSettingsWatch oneFile;
    StartLater(L"handed.qpl");
    EXPECT_TRUE(oneFile.Changed());
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == kImportsTab; }));
    std::wstring handed;
    EXPECT_TRUE(WaitFor([&] { return !m_import.ReadString(handed); })) << handed;
    EXPECT_EQ(nullptr, e2e::FindMessageBox(first.Id(), 500));

    // Two files: nothing is handed over.
    CSettingsWatch twoFiles;
    StartLater(L"handed.qpl other.qpl");
    EXPECT_FALSE(twoFiles.Changed());
    EXPECT_TRUE(first.IsRunning());
    QuitAtOnce(first, frame);

    // Once the first has gone, a new start is the first again.
    e2e::CAppProcess next;
    frame = Start(next);
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(frame) != FALSE; }));
    QuitAtOnce(next, frame);
}

// A silent start at logon and a start by the user a moment later: the later
// start hands over while the first still starts, and the first still takes it.
TEST_F(StartupTest, AStartRightAfterASilentStartShowsTheWindowAndImportsItsFile)
{
    WriteList(L"handed.qpl", L"Handed over");
    for (DWORD delay : { 0u, 100u, 250u, 500u }) {
        SCOPED_TRACE(delay);
        e2e::CAppProcess first;
        ASSERT_TRUE(first.Launch(ProgramPath(), L"-A", 0)) << first.Error();
        // The first start is the running instance once it holds its mark.
        ASSERT_TRUE(WaitFor([] {
            CScopedHandle running(OpenMutexW(SYNCHRONIZE, FALSE, e2e::InstanceMutexName().c_str()));
            return static_cast<bool>(running);
        }));
        Sleep(delay);
        StartLater(L"handed.qpl");

        const HWND frame = e2e::WaitTop(first.Id(), kFrameClass);
        ASSERT_NE(nullptr, frame);
        EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(frame) != FALSE; }));
        HWND tabs = e2e::FindChild(frame, WC_TABCONTROLW, ID_RIBBON_TABS);
        ASSERT_NE(nullptr, tabs);
        EXPECT_TRUE(WaitFor([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == kImportsTab; }));
        std::wstring handed;
        EXPECT_TRUE(WaitFor([&] { return !m_import.ReadString(handed); })) << handed;
        QuitAtOnce(first, frame);
    }
}

TEST_F(StartupTest, ARefusedLanguageLibraryAsksWhetherToStartInEnglish)
{
    const struct {
        const char* name;
        int button;
        bool starts;
    } rows[] = {
        { "No ends the start", IDNO, false },
        { "Yes starts in English", IDYES, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(ERROR_SUCCESS, m_language.SetString(RefusedLibraryFolder()));
        e2e::CAppProcess app;
        ASSERT_TRUE(app.Launch(ProgramPath())) << app.Error();
        HWND question = e2e::FindDialog(app.Id(), IDD_RESLOAD);
        ASSERT_NE(nullptr, question);
        EXPECT_TRUE(e2e::TopWindows(app.Id(), kFrameClass).empty());
        ASSERT_TRUE(e2e::Click(question, row.button));
        std::wstring choice;
        if (!row.starts) {
            DWORD exitCode = 1;
            ASSERT_TRUE(app.WaitExit(e2e::kWindowWaitMs, exitCode));
            EXPECT_EQ(0u, exitCode);
            EXPECT_TRUE(m_language.ReadString(choice));
            continue;
        }
        HWND frame = e2e::WaitTop(app.Id(), kFrameClass);
        ASSERT_NE(nullptr, frame);
        // The window appears while it is being made: its bars exist once it shows.
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(frame) != FALSE; }));
        HWND status = e2e::FindChild(frame, STATUSCLASSNAMEW, ID_VIEW_STATUS_BAR);
        EXPECT_TRUE(WaitFor([&] { return e2e::Text(status) == L"Installed programs: 0"; })) << e2e::Text(status);
        EXPECT_FALSE(m_language.ReadString(choice)) << choice;
        QuitAtOnce(app, frame);
    }
}

TEST_F(StartupTest, ALibraryThatPassesTheCheckButCannotBeLoadedIsNamedAndTheStartGoesOnInEnglish)
{
    // A library of this version, held open for writing as while it is being replaced.
    const std::wstring folder = m_folder.File(L"de");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring library = folder + L"\\qlbrs.dll";
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"\\testlang\\de\\qlbrs.dll").c_str(), library.c_str(), FALSE));
    CScopedFile writer(CreateFileW(
        library.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer.IsValid());
    ASSERT_EQ(ERROR_SUCCESS, m_language.SetString(folder));

    e2e::CAppProcess app;
    ASSERT_TRUE(app.Launch(ProgramPath())) << app.Error();
    HWND box = e2e::FindMessageBox(app.Id());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(
        L"Resource DLL " + library + L" could not be loaded.", e2e::Text(GetDlgItem(box, e2e::kMessageBoxTextId)));
    EXPECT_TRUE(e2e::TopWindows(app.Id(), kFrameClass).empty());
    ASSERT_TRUE(e2e::Click(box, IDOK));
    HWND frame = e2e::WaitTop(app.Id(), kFrameClass);
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(frame) != FALSE; }));
    HWND status = e2e::FindChild(frame, STATUSCLASSNAMEW, ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(WaitFor([&] { return e2e::Text(status) == L"Installed programs: 0"; })) << e2e::Text(status);
    // The choice stays for the next start, when the library may load.
    std::wstring choice;
    EXPECT_TRUE(m_language.ReadString(choice));
    EXPECT_EQ(folder, choice);
    QuitAtOnce(app, frame);
}

TEST_F(StartupTest, ASilentStartGoesIntoTheTrayWithoutBoxes)
{
    const struct {
        const char* name;
        const wchar_t* arguments;
        bool miniStart;
        bool refusedLibrary;
        bool silent;
    } rows[] = {
        { "-a with a refused library", L"-a", false, true, true },
        { "/A", L"/A", false, false, true },
        { "MiniStart with a refused library", L"", true, true, true },
        { "-Ab is no switch of the program", L"-Ab", false, false, false },
    };
    // A start that is not silent shows the splash and the welcome dialog.
    ASSERT_EQ(ERROR_SUCCESS, m_splash.Delete());
    ASSERT_EQ(ERROR_SUCCESS, m_noWelcome.Delete());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.miniStart) {
            ASSERT_EQ(ERROR_SUCCESS, m_miniStart.SetDword(1));
        } else {
            ASSERT_EQ(ERROR_SUCCESS, m_miniStart.Delete());
        }
        if (row.refusedLibrary) {
            ASSERT_EQ(ERROR_SUCCESS, m_language.SetString(RefusedLibraryFolder()));
        } else {
            ASSERT_EQ(ERROR_SUCCESS, m_language.Delete());
        }
        // No icon of an earlier start is left.
        ASSERT_TRUE(WaitFor([] { return !TrayShowsAnIcon(); }));
        e2e::CAppProcess app;
        HWND frame = Start(app, row.arguments);
        ASSERT_NE(nullptr, frame);
        ASSERT_NE(nullptr, e2e::FindDialog(app.Id(), IDD_TRAY));
        if (row.silent) {
            EXPECT_TRUE(WaitFor(TrayShowsAnIcon));
            EXPECT_EQ(nullptr, e2e::FindDialog(app.Id(), IDD_WELCOME, 1000));
            EXPECT_EQ(nullptr, e2e::FindDialog(app.Id(), IDD_RESLOAD, 0));
            EXPECT_TRUE(e2e::TopWindows(app.Id(), kSplashClass).empty());
            EXPECT_FALSE(IsWindowVisible(frame));
            std::wstring choice;
            EXPECT_FALSE(m_language.ReadString(choice)) << choice;
        } else {
            EXPECT_TRUE(WaitFor([&] { return !e2e::TopWindows(app.Id(), kSplashClass).empty(); }));
            HWND welcome = e2e::FindDialog(app.Id(), IDD_WELCOME);
            ASSERT_NE(nullptr, welcome);
            ASSERT_TRUE(e2e::Click(welcome, IDCANCEL));
            EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(frame) != FALSE; }));
            // The splash closes by itself.
            EXPECT_TRUE(WaitFor([&] { return e2e::TopWindows(app.Id(), kSplashClass).empty(); }, 15000));
        }
        QuitAtOnce(app, frame);
    }
}
