// The real qbmngr.cpl of this test program's bitness, loaded from a scratch
// folder and driven through CPlApplet as a Control Panel would; a stand-in
// QUELLBROOK.EXE beside it records each start.
#include "foundation/ScopedHandle.h"
#include "TestFixtures.h"

#include <cpl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The main program's start records in a folder, each its command line.
std::vector<std::wstring> StartRecords(const std::wstring& folder)
{
    std::vector<std::wstring> records;
    WIN32_FIND_DATAW found;
    // The pattern only matches finished ".txt" records, not the ".tmp" file written first. With no
    // record, FindFirstFileW fails and the list stays empty.
    CScopedFind find(FindFirstFileW((folder + L"\\started-*.txt").c_str(), &found));
    if (!find)
        return records;
    do {
        CScopedFile file(CreateFileW((folder + L"\\" + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
            OPEN_EXISTING, 0, nullptr));
        // The record holds UTF-16 text, so the byte size halves into characters: a 10-byte record
        // becomes 5 characters.
        std::wstring text(found.nFileSizeLow / sizeof(wchar_t), L'\0');
        DWORD got = 0;
        // A record that cannot be opened or read is still added, as zeros, so it still counts as a
        // start and then fails the checks in ExpectStarts.
        if (file && !text.empty())
            ReadFile(file.Get(), &text[0], found.nFileSizeLow, &got, nullptr);
        records.push_back(text);
    } while (FindNextFileW(find.Get(), &found));
    return records;
}

// The arguments of a recorded command line, program name first.
std::vector<std::wstring> Arguments(const std::wstring& commandLine)
{
    std::vector<std::wstring> args;
    int count = 0;
    // Splits with the shell's quoting rules. On failure argv is null, the loop adds nothing and
    // LocalFree is given null.
    LPWSTR* argv = CommandLineToArgvW(commandLine.c_str(), &count);
    for (int i = 0; argv != nullptr && i < count; ++i)
        args.emplace_back(argv[i]);
    LocalFree(argv);
    return args;
}

class AppletHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test loads its own copy from the scratch folder, so the applet computes the main
        // program's path in that folder.
        ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"\\qbmngr.cpl").c_str(), AppletFile().c_str(), FALSE));
    }
    void TearDown() override
    {
        // Sends CPL_EXIT before unloading, as a host ends a session; tests that have already
        // unloaded the library skip this.
        if (m_applet.IsValid()) {
            Send(CPL_EXIT);
            m_applet.Reset();
        }
    }

    std::wstring AppletFile() const { return m_folder.File(L"qbmngr.cpl"); }
    std::wstring MainProgram() const { return m_folder.File(L"QUELLBROOK.EXE"); }

    void InstallMainProgram()
    {
        ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"\\QlbCplStandIn.exe").c_str(), MainProgram().c_str(), FALSE));
    }

    void Load()
    {
        // Loading runs DllMain, which hands this module to the library's applet object before any
        // message is sent.
        m_applet.Reset(LoadLibraryW(AppletFile().c_str()));
        ASSERT_TRUE(m_applet.IsValid());
        m_proc = reinterpret_cast<APPLET_PROC>(reinterpret_cast<void*>(GetProcAddress(m_applet.Get(), "CPlApplet")));
        ASSERT_NE(nullptr, m_proc);
    }

    // Every message goes with a null owner window.
    LONG Send(UINT message, LPARAM param1 = 0, LPARAM param2 = 0) { return m_proc(nullptr, message, param1, param2); }

    // Each start of the main program had no arguments and named its full path.
    void ExpectStarts(size_t count)
    {
        // Starts happen in other processes, so this polls until enough records exist. It then
        // counts again, so an extra start still fails the exact count.
        ASSERT_TRUE(WaitFor([&] { return StartRecords(m_folder.Path()).size() >= count; }));
        std::vector<std::wstring> records = StartRecords(m_folder.Path());
        EXPECT_EQ(count, records.size());
        for (const std::wstring& record : records) {
            SCOPED_TRACE(record);
            std::vector<std::wstring> args = Arguments(record);
            // A single argument means the applet passed no parameters. The path is compared
            // without case, as Windows file names are.
            ASSERT_EQ(1u, args.size());
            EXPECT_EQ(0, lstrcmpiW(MainProgram().c_str(), args[0].c_str()));
        }
    }

    CTempFolder m_folder;
    CScopedModule m_applet;
    APPLET_PROC m_proc = nullptr;
};

// Watches this process for message boxes captioned "Quellbrook", records each
// one's text and presses OK.
class CMessageBoxWatcher {
public:
    // The thread starts here; m_thread is declared after m_stop and m_texts, so both exist before
    // Run uses them.
    CMessageBoxWatcher()
        : m_thread([this] { Run(); })
    {
    }
    ~CMessageBoxWatcher() { Stop(); }

    // Stops watching; the texts seen so far.
    std::vector<std::wstring> Stop()
    {
        // Set before the join so that both wait loops in Run end. m_texts is read only after the
        // join, so the two threads never touch it at once.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_texts;
    }

private:
    static BOOL CALLBACK FindBox(HWND window, LPARAM param)
    {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t className[16] = {};
        GetClassNameW(window, className, ARRAYSIZE(className));
        // Only a visible window of this process with the compared class name counts. Returning
        // FALSE stops EnumWindows at the first match.
        if (process == GetCurrentProcessId() && lstrcmpW(className, L"#32770") == 0 && IsWindowVisible(window)) {
            *reinterpret_cast<HWND*>(param) = window;
            return FALSE;
        }
        return TRUE;
    }

    void Run()
    {
        while (!m_stop) {
            HWND box = nullptr;
            // Ends on a found box, on Stop, or on the wait's own end; the loop below looks again
            // in the last case.
            WaitFor([&] {
                EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
                return box != nullptr || m_stop;
            });
            // With nothing found, the while condition checks m_stop again before the next search.
            if (box == nullptr)
                continue;
            wchar_t caption[64] = {};
            wchar_t text[256] = {};
            GetWindowTextW(box, caption, ARRAYSIZE(caption));
            GetDlgItemTextW(box, 0xFFFF, text, ARRAYSIZE(text));
            // Joins caption and text with "|", the form kMissingText has.
            m_texts.push_back(std::wstring(caption) + L"|" + text);
            // Posting IDOK closes the box, which lets the blocked message send on the test thread
            // return. Waiting for the window to go keeps one box from being recorded twice.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            WaitFor([&] { return !IsWindow(box); });
        }
    }

    std::atomic<bool> m_stop { false };
    std::vector<std::wstring> m_texts;
    std::thread m_thread;
};

const wchar_t kMissingText[]
    = L"Quellbrook|Missing executable! Please check your installation and re-install Quellbrook!";

} // namespace

TEST_F(AppletHostTest, ExportsOnlyTheUndecoratedEntry)
{
    Load();
    // Neither stdcall-decorated name nor DllMain is exported; a host finds only the plain
    // CPlApplet that Load already resolved.
    EXPECT_EQ(nullptr, GetProcAddress(m_applet.Get(), "CPlApplet@16"));
    EXPECT_EQ(nullptr, GetProcAddress(m_applet.Get(), "_CPlApplet@16"));
    EXPECT_EQ(nullptr, GetProcAddress(m_applet.Get(), "DllMain"));
}

TEST_F(AppletHostTest, AnswersEachMessage)
{
    Load();
    EXPECT_EQ(1, Send(CPL_INIT));
    EXPECT_EQ(1, Send(CPL_GETCOUNT));

    CPLINFO info;
    // Filled with a non-zero pattern, so any field OnInquire left unset would differ from the
    // values checked below.
    memset(&info, 0xCD, sizeof(info));
    EXPECT_EQ(0, Send(CPL_INQUIRE, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(128, info.idIcon);
    EXPECT_EQ(0, info.idName);
    EXPECT_EQ(0, info.idInfo);
    EXPECT_EQ(0, info.lData);

    NEWCPLINFOW record;
    memset(&record, 0xCD, sizeof(record));
    EXPECT_EQ(0, Send(CPL_NEWINQUIRE, 0, reinterpret_cast<LPARAM>(&record)));
    EXPECT_NE(nullptr, record.hIcon);
    EXPECT_EQ(LoadIconW(m_applet.Get(), MAKEINTRESOURCEW(128)), record.hIcon);
    NEWCPLINFOW expected;
    memset(&expected, 0, sizeof(expected));
    expected.dwSize = sizeof(NEWCPLINFOW);
    expected.hIcon = record.hIcon;
    lstrcpyW(expected.szName, L"Quellbrook");
    lstrcpyW(expected.szInfo, L"Automatically checks for updates of your installed applications");
    lstrcpyW(expected.szHelpFile, L"QUELLBROOK.CHM");
    // Comparing whole records also checks that the unused tails of the text fields were zeroed.
    EXPECT_EQ(0, memcmp(&expected, &record, sizeof(record)));

    EXPECT_EQ(1, Send(CPL_SELECT, 0, 0));
    EXPECT_EQ(1, Send(CPL_STOP, 0, 0));
    // Messages without a handler, the narrow start message among them, all get 1 from the
    // dispatcher's default.
    const UINT others[] = { 0, CPL_STARTWPARMSA, 11, 99 };
    for (UINT message : others) {
        SCOPED_TRACE(message);
        EXPECT_EQ(1, Send(message, 0, 0));
    }
    // Sends CPL_EXIT and unloads here, so TearDown finds no library left to handle.
    EXPECT_EQ(0, Send(CPL_EXIT));
    m_applet.Reset();
}

TEST_F(AppletHostTest, DoubleClickStartsTheMainProgramEachTime)
{
    InstallMainProgram();
    Load();
    ASSERT_EQ(1, Send(CPL_INIT));
    // Each double-click answers 0 and starts a new process of its own.
    EXPECT_EQ(0, Send(CPL_DBLCLK, 0, 0));
    EXPECT_EQ(0, Send(CPL_DBLCLK, 0, 0));
    ExpectStarts(2);
    // Started with parameters, the item starts the program as a double-click does.
    EXPECT_EQ(TRUE, Send(CPL_STARTWPARMSW, 0, reinterpret_cast<LPARAM>(L"extra")));
    // The third record also shows a single argument: "extra" was not passed on.
    ExpectStarts(3);
}

TEST_F(AppletHostTest, MissingMainProgramShowsTheBoxAndTriesAgain)
{
    Load();
    ASSERT_EQ(1, Send(CPL_INIT));
    {
        // The watcher must run before the double-click, since MessageBoxW blocks this thread until
        // the watcher presses OK.
        CMessageBoxWatcher watcher;
        EXPECT_EQ(0, Send(CPL_DBLCLK, 0, 0));
        std::vector<std::wstring> boxes = watcher.Stop();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(kMissingText, boxes[0]);
    }
    // The same loaded applet finds the program now, because the path is built and started anew at
    // each start, not at CPL_INIT.
    InstallMainProgram();
    EXPECT_EQ(0, Send(CPL_DBLCLK, 0, 0));
    ExpectStarts(1);
}

TEST_F(AppletHostTest, ControlPanelOfThisBitnessStartsTheMainProgram)
{
    InstallMainProgram();
    wchar_t system[MAX_PATH] = {};
    ASSERT_NE(0u, GetSystemDirectoryW(system, MAX_PATH));
    // A 32-bit process reaches the 32-bit control.exe through the redirected system folder.
    std::wstring control = std::wstring(system) + L"\\control.exe";
    // control.exe gets the applet's path as its argument, the way a .cpl file is opened.
    std::wstring commandLine = L"\"" + control + L"\" \"" + AppletFile() + L"\"";
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(
        CreateProcessW(control.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    CScopedHandle process(info.hProcess);
    CScopedHandle thread(info.hThread);
    ExpectStarts(1);
    // control.exe may still run after the start is recorded; it is given 30 seconds to end.
    EXPECT_TRUE(WaitFor([&] { return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0; }, 30000));
}
