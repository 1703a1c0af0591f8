// A search for updates of the real program against the local test service,
// watched from outside: the busy state while the service holds its answer,
// the result box, the status bar and the stored times, a failed search
// while the window is shown and while it is hidden in the tray, and quitting
// while a search waits for the service or its result box is open.
#include <winsock2.h>

#include "AppProcess.h"
#include "ScopedRegistryValue.h"
#include "ScopedServiceSettings.h"
#include "TestFixtures.h"
#include "TestServer.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <utility>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "foundation/StrFormat.h"
#include "res/resource.h"

namespace {

// Finds the shown child whose control id is the pair's first.
BOOL CALLBACK MatchShownChild(HWND child, LPARAM param)
{
    auto* search = reinterpret_cast<std::pair<UINT, HWND>*>(param);
    if (GetDlgCtrlID(child) == static_cast<int>(search->first) && IsWindowVisible(child)) {
        search->second = child;
        return FALSE;
    }
    return TRUE;
}

const wchar_t kFrameClass[] = L"QuellbrookFrame";
// Generous bounds that still show that the end of the program waited for no
// answer of the service (it holds one for two minutes; a call gives up after
// one) and for no job that waits on an open box.
const DWORD kGoneBoundMs = 5000;
const DWORD kQuitBoundMs = 10000;
const wchar_t kEntryName[] = L"QlbE2eSearchProbe";
const wchar_t kProgramName[] = L"AT&T E2E Probe";

const char kLastUpdateAnswer[] = "<GetLastServerUpdateResponse xmlns=\"http://www.quellbrook.com/Ferrowick\">"
                                 "<GetLastServerUpdateResult>2024-05-01T12:00:00Z</GetLastServerUpdateResult>"
                                 "</GetLastServerUpdateResponse>";

std::string HeldAnswer(const char* gate)
{
    return std::string("{\"hold\": ") + JsonQuote(gate) + ", \"body\": " + JsonQuote(kLastUpdateAnswer) + "}";
}

std::wstring EntryPath() { return std::wstring(REG_KEY_UNINSTALL) + L"\\" + kEntryName; }

bool ReadTime(const wchar_t* name, int64_t& value)
{
    DWORD size = sizeof(value);
    return RegGetValueW(HKEY_CURRENT_USER, REG_KEY_SETTINGS, name, RRF_RT_REG_BINARY, nullptr, &value, &size)
        == ERROR_SUCCESS
        && size == sizeof(value);
}

bool ValueExists(const wchar_t* name)
{
    return RegGetValueW(HKEY_CURRENT_USER, REG_KEY_SETTINGS, name, RRF_RT_ANY, nullptr, nullptr, nullptr)
        == ERROR_SUCCESS;
}

// An installed program of the prefix's machine hive that the service knows.
class CScopedUninstallEntry {
public:
    CScopedUninstallEntry()
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, EntryPath().c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY,
                nullptr, &key, nullptr)
            != ERROR_SUCCESS)
            return;
        Set(key, L"DisplayName", kProgramName);
        Set(key, L"DisplayVersion", L"1.0");
        Set(key, L"UninstallString", L"C:\\QbE2eMissing\\uninstall.exe");
        RegCloseKey(key);
        m_created = true;
    }
    ~CScopedUninstallEntry() { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, EntryPath().c_str(), KEY_WOW64_64KEY, 0); }
    bool Created() const { return m_created; }

private:
    static void Set(HKEY key, const wchar_t* name, const std::wstring& text)
    {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    bool m_created = false;
};

class SearchTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_entry.Created());
        ASSERT_TRUE(m_server.Start()) << m_server.Error();
        // No scheduled scan of its own, English texts, closing goes to the tray
        // at once, no splash or welcome in the way.
        ASSERT_EQ(ERROR_SUCCESS, m_service.Use(m_server.Url()));
        ASSERT_EQ(ERROR_SUCCESS, m_language.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_trayHide.SetDword(1));
        ASSERT_EQ(ERROR_SUCCESS, m_splash.SetDword(0));
        ASSERT_EQ(ERROR_SUCCESS, m_noWelcome.SetDword(1));
        // The service's data is new to the program, and so is the program's update.
        ASSERT_EQ(ERROR_SUCCESS, m_serverUpdate.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_lastScan.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_lastFailure.Delete());
        RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(REG_KEY_PRODUCTS) + L"\\" + kEntryName).c_str());
        ASSERT_TRUE(m_server.SetCatalogue("\"messages\": [], \"products\": {" + JsonQuote(ToUtf8(kProgramName))
            + ": {\"ProductId\": 4711, \"IsUpdateAvailable\": true, \"LastVersion\": \"2.0\"}}"));
    }

    void TearDown() override
    {
        if (m_app.IsRunning()) {
            PostMessageW(m_frame, WM_QUIT_APP, 1, 0);
            DWORD code = 0;
            m_app.WaitExit(e2e::kWindowWaitMs, code);
        }
    }

    void Start()
    {
        ASSERT_TRUE(m_app.Launch(TestProgramFolder() + L"\\Quellbrook.exe")) << m_app.Error();
        m_frame = e2e::WaitTop(m_app.Id(), kFrameClass);
        ASSERT_NE(nullptr, m_frame);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(m_frame) != FALSE; }));
        m_tabs = e2e::FindChild(m_frame, WC_TABCONTROLW, ID_RIBBON_TABS);
        ASSERT_NE(nullptr, m_tabs);
    }

    // A command's button on the ribbon's shown tab.
    HWND RibbonButton(UINT id) const
    {
        std::pair<UINT, HWND> search(id, nullptr);
        EnumChildWindows(m_frame, MatchShownChild, reinterpret_cast<LPARAM>(&search));
        return search.second;
    }

    // What WM_SOFTWARE_CHANGED answers: 1 while busy, 0 after a rescan.
    LRESULT Rescan() const
    {
        DWORD_PTR answer = 99;
        SendMessageTimeoutW(m_frame, WM_SOFTWARE_CHANGED, 0, 0, SMTO_NORMAL, 30000, &answer);
        return static_cast<LRESULT>(answer);
    }

    // Posts a page command and waits until its tab shows: everything posted before it has been handled.
    void Drain(UINT pageCommand, int tab)
    {
        ASSERT_TRUE(e2e::Cmd(m_frame, pageCommand));
        ASSERT_TRUE(WaitFor([&] { return SendMessageW(m_tabs, TCM_GETCURSEL, 0, 0) == tab; }));
    }

    // Starts a search whose first request the service holds, and checks the
    // busy state from outside: the rescan is refused, Stop is enabled and
    // Search disabled, and a scheduled scan that falls due is dropped.
    void StartSearchAndHold()
    {
        Start();
        ASSERT_TRUE(e2e::Cmd(m_frame, ID_SEARCH_UPDATES));
        ASSERT_TRUE(WaitFor([&] { return Requests("GetLastServerUpdate") == 1; }, 60000));
        EXPECT_EQ(1, Rescan());
        EXPECT_TRUE(WaitFor([&] {
            HWND stop = RibbonButton(ID_STOP);
            HWND search = RibbonButton(ID_SEARCH_UPDATES);
            return stop != nullptr && search != nullptr && IsWindowEnabled(stop) && !IsWindowEnabled(search);
        })) << e2e::Tree(m_frame).c_str();
        ASSERT_TRUE(PostMessageW(m_frame, WM_AUTOUPDATE_DUE, 0, 0));
        Drain(ID_VIEW_PROGRAMS, 1);
        EXPECT_EQ(1u, Requests("GetLastServerUpdate"));
        EXPECT_EQ(1, Rescan());
    }

    // Exit with Yes to the question: the window and the tray icon go at once.
    void QuitWithYes()
    {
        ASSERT_TRUE(PostMessageW(m_frame, WM_QUIT_APP, 0, 0));
        HWND question = e2e::FindDialog(m_app.Id(), IDD_QUIT);
        ASSERT_NE(nullptr, question);
        ASSERT_TRUE(e2e::Click(question, IDYES));
        EXPECT_TRUE(e2e::WaitGone(m_frame, kGoneBoundMs));
    }

    size_t Requests(const char* operation) const
    {
        size_t count = 0;
        for (const SLoggedRequest& request : m_server.Requests())
            if (request.Header("SOAPAction").find(std::string("/") + operation + "\"") != std::string::npos)
                ++count;
        return count;
    }

    CScopedUninstallEntry m_entry;
    CTestServer m_server;
    e2e::CScopedServiceSettings m_service;
    e2e::CScopedRegistryValue m_language { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_LANGUAGEDLL };
    e2e::CScopedRegistryValue m_trayHide { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_TRAYHIDE };
    e2e::CScopedRegistryValue m_serverUpdate { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_SERVERUPDATE };
    e2e::CScopedRegistryValue m_lastScan { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_LASTSCAN };
    e2e::CScopedRegistryValue m_lastFailure { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_LASTFAILURE };
    e2e::CScopedRegistryValue m_mainFrame { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_MAINFRAME };
    e2e::CScopedRegistryValue m_splash { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_SPLASH };
    e2e::CScopedRegistryValue m_noWelcome { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_NOWELCOME };
    e2e::CAppProcess m_app;
    HWND m_frame = nullptr;
    HWND m_tabs = nullptr;
};

} // namespace

TEST_F(SearchTest, WhileTheServiceHoldsItsAnswerTheFrameIsBusy)
{
    ASSERT_TRUE(m_server.QueueAnswers("GetLastServerUpdate", "[" + HeldAnswer("first") + "]"));
    StartSearchAndHold();
    // Quitting during the search: the stopped search delivers nothing, so
    // the service may let go of it once the quit step has begun.
    ASSERT_EQ(ERROR_SUCCESS, m_mainFrame.Delete());
    ASSERT_TRUE(PostMessageW(m_frame, WM_QUIT_APP, 1, 0));
    ASSERT_TRUE(WaitFor([] { return ValueExists(SET_MAINFRAME); }));
    m_server.Stop();
    DWORD code = 0;
    ASSERT_TRUE(m_app.WaitExit(e2e::kWindowWaitMs, code));
    EXPECT_EQ(1u, code);
    EXPECT_EQ(nullptr, e2e::FindMessageBox(m_app.Id(), 0));
}

TEST_F(SearchTest, AfterTheAnswerTheResultCountAndTimeOfTheSearchAreShown)
{
    // A second search would wait for ever.
    ASSERT_TRUE(
        m_server.QueueAnswers("GetLastServerUpdate", "[" + HeldAnswer("first") + ", " + HeldAnswer("never") + "]"));
    const int64_t started = _time64(nullptr);
    StartSearchAndHold();
    ASSERT_TRUE(m_server.Control("{\"op\": \"release\", \"gate\": \"first\"}"));
    HWND box = e2e::FindMessageBox(m_app.Id(), 60000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"Quellbrook", e2e::Text(box));
    EXPECT_EQ(
        FormatW(L"A new update was found for %s!", kProgramName), e2e::Text(GetDlgItem(box, e2e::kMessageBoxTextId)));
    const std::wstring status = e2e::Text(e2e::FindChild(m_frame, STATUSCLASSNAMEW, ID_VIEW_STATUS_BAR));
    EXPECT_TRUE(std::regex_match(status, std::wregex(L"Installed programs: [1-9][0-9]*"))) << status.c_str();
    int64_t lastScan = 0;
    ASSERT_TRUE(ReadTime(SET_LASTSCAN, lastScan));
    EXPECT_GE(lastScan, started);
    EXPECT_LE(lastScan, _time64(nullptr));

    // The scheduled scan posted while the search ran has not started a second one.
    ASSERT_TRUE(e2e::Click(box, IDOK));
    ASSERT_TRUE(e2e::WaitGone(box));
    Drain(ID_VIEW_START_PAGE, 0);
    EXPECT_EQ(0, Rescan());
    EXPECT_EQ(1u, Requests("GetLastServerUpdate"));
}

// The service answers in the language of the locale a request names: every
// request of a search, its news and the self-update check after it name one,
// the user's own, as the English library speaks the user's language (the
// system lists another English locale first).
TEST_F(SearchTest, EveryRequestOfASearchNamesTheUsersOwnLocale)
{
    Start();
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_SEARCH_UPDATES));
    HWND box = e2e::FindMessageBox(m_app.Id(), 60000);
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(e2e::Click(box, IDOK));
    // The self-update check follows the search.
    ASSERT_TRUE(WaitFor([&] { return Requests("GetProductsInfosV4") == 2; }, 60000));
    EXPECT_EQ(1u, Requests("GetMessagesV2"));
    const std::string user = "<ns1:Language>" + std::to_string(GetUserDefaultLCID()) + "</ns1:Language>";
    for (const SLoggedRequest& request : m_server.Requests()) {
        const std::string action = request.Header("SOAPAction");
        if (action.find("/GetProductsInfosV4\"") == std::string::npos
            && action.find("/GetMessagesV2\"") == std::string::npos)
            continue;
        SCOPED_TRACE(action);
        EXPECT_NE(std::string::npos, request.m_body.find(user)) << request.m_body;
    }
}

TEST_F(SearchTest, AFailedSearchIsRecordedAndShownOnlyWhileTheWindowIs)
{
    // The service closes every connection at once.
    ASSERT_TRUE(m_server.QueueAnswers("*", "[{\"drop\": true, \"repeat\": true}]"));
    Start();
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_SEARCH_UPDATES));
    HWND box = e2e::FindMessageBox(m_app.Id(), 60000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"Connection error", e2e::Text(box));
    EXPECT_EQ(L"An error occurred while trying to connect to the update server.\n\nPlease check to make sure your "
              L"internet connection is active.",
        e2e::Text(GetDlgItem(box, e2e::kMessageBoxTextId)));
    int64_t failure = 0;
    EXPECT_TRUE(ReadTime(SET_LASTFAILURE, failure));
    ASSERT_TRUE(e2e::Click(box, IDOK));
    ASSERT_TRUE(e2e::WaitGone(box));

    // Hidden in the tray: a scheduled scan fails without a word.
    ASSERT_TRUE(PostMessageW(m_frame, WM_CLOSE, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(m_frame); }));
    ASSERT_EQ(ERROR_SUCCESS, m_lastFailure.Delete());
    ASSERT_TRUE(PostMessageW(m_frame, WM_AUTOUPDATE_DUE, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return ReadTime(SET_LASTFAILURE, failure); }, 60000));
    EXPECT_EQ(nullptr, e2e::FindMessageBox(m_app.Id(), 2000));
    EXPECT_TRUE(m_app.IsRunning());
}

TEST_F(SearchTest, QuitDuringAHeldSearchEndsAtOnceAndAStartRightAfterShowsItsWindow)
{
    // Held for two minutes; the program's own receive time-out is one.
    ASSERT_TRUE(m_server.QueueAnswers("GetLastServerUpdate", "[" + HeldAnswer("never") + "]"));
    Start();
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_SEARCH_UPDATES));
    ASSERT_TRUE(WaitFor([&] { return Requests("GetLastServerUpdate") == 1; }, 60000));

    QuitWithYes();
    // A start right after: it waits for the ending process instead of
    // handing itself to it, then runs with a window of its own.
    e2e::CAppProcess next;
    ASSERT_TRUE(next.Launch(TestProgramFolder() + L"\\Quellbrook.exe", std::wstring(), 0)) << next.Error();
    DWORD code = 99;
    EXPECT_TRUE(m_app.WaitExit(kQuitBoundMs, code));
    EXPECT_EQ(0u, code);
    HWND frame = e2e::WaitTop(next.Id(), kFrameClass);
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(frame) != FALSE; }));
    ASSERT_TRUE(PostMessageW(frame, WM_QUIT_APP, 1, 0));
    ASSERT_TRUE(next.WaitExit(e2e::kWindowWaitMs, code));
    EXPECT_EQ(1u, code);
}

TEST_F(SearchTest, QuitWhileTheResultBoxIsOpenClosesItAndEndsAtOnce)
{
    ASSERT_TRUE(m_server.QueueAnswers("GetLastServerUpdate", "[" + HeldAnswer("first") + "]"));
    Start();
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_SEARCH_UPDATES));
    ASSERT_TRUE(WaitFor([&] { return Requests("GetLastServerUpdate") == 1; }, 60000));
    ASSERT_TRUE(m_server.Control("{\"op\": \"release\", \"gate\": \"first\"}"));
    HWND box = e2e::FindMessageBox(m_app.Id(), 60000);
    ASSERT_NE(nullptr, box);

    // Exit as the tray menu asks for it, while the search's worker still
    // waits for the box to be answered.
    QuitWithYes();
    EXPECT_TRUE(e2e::WaitGone(box, kGoneBoundMs));
    DWORD code = 99;
    EXPECT_TRUE(m_app.WaitExit(kQuitBoundMs, code));
    EXPECT_EQ(0u, code);
}

namespace {

// What the searches sent as the program's FileVersion, one per request that
// named its entry ("" for an empty or missing one).
std::vector<std::string> SentFileVersions(const CTestServer& server, const std::wstring& entry)
{
    std::vector<std::string> sent;
    const std::string code = ">" + ToUtf8(entry) + "<";
    for (const SLoggedRequest& request : server.Requests()) {
        const std::string& body = request.m_body;
        const size_t at = body.find(code);
        if (at == std::string::npos)
            continue;
        // The entry's record runs to the next record's product code.
        const size_t closing = body.find("ProductCode>", at);
        const size_t next = closing == std::string::npos ? closing : body.find("ProductCode>", closing + 1);
        const std::string record = body.substr(at, next == std::string::npos ? next : next - at);
        const size_t field = record.find("FileVersion>");
        const size_t start = field == std::string::npos ? field : field + sizeof("FileVersion>") - 1;
        sent.push_back(
            start == std::string::npos ? std::string() : record.substr(start, record.find('<', start) - start));
    }
    return sent;
}

} // namespace

// A program whose folder was away for one search (a removable drive, a folder
// replaced during an update) is sent without a version then, and with it
// again once the folder is back.
TEST_F(SearchTest, AProgramWhoseFolderWasAwayIsSentWithItsVersionOnceItIsBack)
{
    const wchar_t kProbe[] = L"QlbE2eExeProbe";
    CTempFolder folders;
    const std::wstring folder = folders.File(L"Probe");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"\\fixtures\\versionsearch\\main.exe").c_str(),
        (folder + L"\\main.exe").c_str(), FALSE));
    const std::wstring path = std::wstring(REG_KEY_UNINSTALL) + L"\\" + kProbe;
    struct SEntry {
        std::wstring path;
        ~SEntry()
        {
            RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
            RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
        }
    } entry { path };
    {
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, path));
        ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"DisplayName", L"E2E Exe Probe"));
        ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"InstallLocation", folder));
        ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"UninstallString", folder + L"\\uninst.exe"));
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(REG_KEY_PRODUCTS) + L"\\" + kProbe).c_str());
    Start();
    auto search = [&] {
        ASSERT_TRUE(e2e::Cmd(m_frame, ID_SEARCH_UPDATES));
        HWND box = e2e::FindMessageBox(m_app.Id(), 60000);
        ASSERT_NE(nullptr, box);
        ASSERT_TRUE(e2e::Click(box, IDOK));
        ASSERT_TRUE(e2e::WaitGone(box));
    };
    search();
    ASSERT_TRUE(MoveFileW(folder.c_str(), (folder + L".away").c_str()));
    search();
    search();
    ASSERT_TRUE(MoveFileW((folder + L".away").c_str(), folder.c_str()));
    search();
    // Still away at the third search: the program was not asked about again.
    EXPECT_EQ((std::vector<std::string> { "7.1.0.0", "", "7.1.0.0" }), SentFileVersions(m_server, kProbe));
}
