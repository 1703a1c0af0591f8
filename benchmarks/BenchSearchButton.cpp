// bench_search_button [-r rounds] [-s searches] [-l log] N [N ...]: a search for updates started
// from the real program's Search command, against the same search run in
// this process (bench_search's: the registry scan, the service phase, the
// merge), side by side in one run with a warm cache; and the longest stall of
// the program's main thread over the whole search against the registry scan.
//
// For each N it writes N synthetic uninstall entries into the current user's
// hive of the prefix it runs in (as bench_start does: run it in a prefix of
// its own), each with a folder of two executables with version resources,
// starts the local test service (tests/server/qlb_test_server.py) knowing
// every program, points the program's settings at it and turns the welcome
// dialog off for the time of the run. A first start searches once, so that
// the product cache (every program known to the service), the file versions
// and the history are warm (it ends once every program's entry is written); a second start, logged at DB1, gives the
// length of the start-up job. Then each of `rounds` starts (default 3) runs two searches (the first clicked as soon as
// the list shows every program, while the start-up job may still run, and a later one), each timed
//   from the button  from the posted Search command until the result box is
//                    visible
//   stall            the longest round trip of a message sent to the main
//                    window again and again from another thread, from the
//                    command until the program has taken the box's OK and
//                    answers again at once (the list refresh after the box
//                    included)
// and each followed by the same search in this process and the registry scan
// alone. Before every search the stored time of the service's last update is
// removed, so that both send every program. It prints, per N, the ratios
// (each search against the in-process one and the scan measured beside it),
// the program's private bytes after each search of a start (-s gives the
// searches per start, default 2) and, with three or more, their growth per
// search, and with two or more N the growth of the search from the button; last, per
// N, how long a start that is asked to quit while the service holds its
// search's first answer takes to end (goal at most 2 s). Before that quit,
// each of `rounds` more starts runs a search whose answer changed the
// versions of a tenth of the programs and then the search right after it,
// whose longest stall is set against the registry scan measured as above
// ("search after a changed answer", goal at most 1.2); and each of `rounds` more starts runs
// one search into an empty product cache (a new user's first search, which
// writes every program's entry), timed the same way, with its stall against
// the registry scan (goal at most 1.2), and then gives the list's first row a
// rating with a click on its stars, while the store still writes the new
// entries: the longest stall from the click until the rating is stored and
// the program is idle again, against the scan ("rating after the first
// search", goal at most 1.2). With
// -l PATH one more start and search per N runs with the program's log at DB1
// into PATH_N.log (not counted), and each start of the searches after a
// changed answer logs into PATH_N_changed_R.log: its lines "Rescan:", "ProductCacheSave:"
// and the service's steps show where the time went. It removes what it
// wrote; the program's settings come back as they were.
#include <winsock2.h>

#include "BenchProgram.h"
#include "BenchSupport.h"
#include "ListViewDriver.h"
#include "TestFixtures.h"
#include "TestServer.h"
#include "UserInput.h"
#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/jobs/ServerUpdate.h"
#include "inventory/model/SoftwareList.h"
#include "inventory/scan/SoftwareScanner.h"
#include "res/resource.h"

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const double kGiveUpSeconds = 300;
const CBenchEntries kEntries(L"QlbBenchButton");
const wchar_t kMessageBoxClass[] = L"#32770";

std::wstring EntryName(size_t index) { return FormatW(L"Bench Button Program %05u", static_cast<unsigned>(index)); }

// Seven of ten entries carry a display version; the others are judged by
// their executables' versions alone.
bool HasDisplayVersion(size_t index) { return index % 10 < 7; }

bool WriteEntries(size_t count, const std::wstring& folders, const std::wstring& fixtures)
{
    return kEntries.Write(count, folders, fixtures, [](size_t i, CRegKey& key) {
        key.SetString(L"DisplayName", EntryName(i));
        if (HasDisplayVersion(i))
            key.SetString(L"DisplayVersion",
                FormatW(L"%u.%u.%u", static_cast<unsigned>(1 + i % 9), static_cast<unsigned>(i % 17),
                    static_cast<unsigned>(i)));
        key.SetString(L"Publisher", FormatW(L"Maker %u", static_cast<unsigned>(i % 40)));
        key.SetString(L"InstallDate",
            FormatW(L"2012%02u%02u", static_cast<unsigned>(1 + i % 12), static_cast<unsigned>(1 + i % 28)));
    });
}

// Every program known to the service, with the fields a real answer has;
// one in twenty with a newer version. A change (1, 2, ...) gives the same
// tenth of the programs a version of its own.
std::string Catalogue(size_t count, int change = 0)
{
    std::string members = "\"messages\": [], \"products\": {";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            members += ",";
        const std::string version
            = change != 0 && i % 10 == 1 ? "2." + std::to_string(change) : (i % 20 == 0 ? "99.0" : "1.0");
        members += JsonQuote(ToUtf8(EntryName(i))) + ": {\"ProductId\": " + std::to_string(1000 + i)
            + ", \"LastVersion\": \"" + version + "\", \"ShortDescription\": \"Program " + std::to_string(i)
            + "\", \"Category\": \"Tools\", \"CompanyName\": \"Maker " + std::to_string(i % 40)
            + "\", \"InfoInfos\": [{\"Url\": \"http://127.0.0.1/info/" + std::to_string(i)
            + "\", \"Type\": \"home\", \"CultureName\": \"en-US\"}]}";
    }
    return members + "}";
}

void WriteSettingText(const wchar_t* name, const std::string& text)
{
    CRegKey key;
    key.Create(HKEY_CURRENT_USER, REG_KEY_SETTINGS);
    key.SetString(name, FromUtf8(text));
}

void WriteSettingDword(const wchar_t* name, DWORD value)
{
    CRegKey key;
    key.Create(HKEY_CURRENT_USER, REG_KEY_SETTINGS);
    key.SetDword(name, value);
}

// Both searches send every program only when the service's data is newer
// than the stored time of its last update.
void ForgetLastServerUpdate()
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, REG_KEY_SETTINGS, KEY_READ | KEY_WRITE) == ERROR_SUCCESS)
        key.DeleteValue(SET_SERVERUPDATE);
}

// Programs with an entry in the product cache.
size_t CachedPrograms()
{
    CRegKey key;
    DWORD subKeys = 0;
    if (key.Open(HKEY_CURRENT_USER, REG_KEY_PRODUCTS) != ERROR_SUCCESS
        || RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr)
            != ERROR_SUCCESS)
        return 0;
    return subKeys;
}

// The start-up job's length in ms from the log's "CacheRead: %u programs in
// %u ms" and "VersionScan: %u programs in %u ms" lines; 0 while not logged.
unsigned StartJobMilliseconds(const std::wstring& file)
{
    std::string text;
    if (!ReadFileBytes(file, text))
        return 0;
    unsigned programs = 0;
    unsigned cache = 0;
    unsigned versions = 0;
    const size_t cacheAt = text.find("CacheRead: ");
    const size_t versionAt = text.find("VersionScan: ");
    if (cacheAt == std::string::npos || versionAt == std::string::npos
        || sscanf(text.c_str() + cacheAt, "CacheRead: %u programs in %u ms", &programs, &cache) != 2
        || sscanf(text.c_str() + versionAt, "VersionScan: %u programs in %u ms", &programs, &versions) != 2)
        return 0;
    return std::max(1u, cache + versions);
}

// A message box the window owns. Asked for by class, so that looking costs
// the window server little: every call here competes with the program's own
// (its registry calls among them).
HWND FindMessageBox(HWND owner)
{
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, kMessageBoxClass, nullptr)) != nullptr)
        if (GetWindow(box, GW_OWNER) == owner && IsWindowVisible(box))
            return box;
    return nullptr;
}

std::wstring BoxText(HWND box)
{
    wchar_t text[512] = {};
    GetDlgItemTextW(box, 65535, text, 512);
    return text;
}

// The user's rating of a program as the product cache holds it; 0: none.
DWORD StoredRating(const std::wstring& keyName)
{
    CRegKey key;
    DWORD rating = 0;
    if (key.Open(HKEY_CURRENT_USER, std::wstring(REG_KEY_PRODUCTS) + L"\\" + keyName, KEY_READ | KEY_WOW64_64KEY)
        != ERROR_SUCCESS)
        return 0;
    if (key.QueryDword(L"UserRating", rating) != ERROR_SUCCESS || rating == 0)
        key.QueryDword(L"UserRatingLoc", rating);
    return rating;
}

// The program started and shown with its whole list; ended by its quit
// message (a program killed makes Wine's next start wait for its windows).
class CProgram {
public:
    CProgram(const std::wstring& path, size_t rows)
    {
        if (!StartProgram(path, m_process, m_processId))
            return;
        const double start = Now();
        bool askedForList = false;
        while (Now() - start < kGiveUpSeconds && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
            if (m_frame == nullptr) {
                m_frame = FindMainWindow(m_processId);
            } else if (!askedForList) {
                // The Programs page, once the start-up scan has ended.
                if (StatusCount(m_frame) >= rows) {
                    PostMessageW(m_frame, WM_COMMAND, MAKEWPARAM(ID_VIEW_PROGRAMS, 0), 0);
                    askedForList = true;
                }
            } else {
                HWND list = FindChild(m_frame, WC_LISTVIEWW, 100);
                DWORD_PTR count = 0;
                if (list && SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count)
                    && count >= rows) {
                    m_listShown = true;
                    return;
                }
            }
            Sleep(20);
        }
    }
    ~CProgram()
    {
        if (!m_process)
            return;
        if (m_frame != nullptr) {
            PostMessageW(m_frame, WM_QUIT_APP, 1, 0);
            if (WaitForSingleObject(m_process.Get(), 60000) == WAIT_OBJECT_0)
                return;
        }
        TerminateProcess(m_process.Get(), 0);
        WaitForSingleObject(m_process.Get(), 10000);
    }
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    bool IsShown() const { return m_listShown; }

    // The process's private bytes now, its commit charge (0 when it cannot be
    // read). The basic record: Wine gives no other of another process.
    double PrivateBytes() const
    {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof(counters);
        if (!GetProcessMemoryInfo(m_process.Get(), &counters, sizeof(counters)))
            return 0;
        return static_cast<double>(counters.PagefileUsage);
    }

    // Starts a search and leaves it running.
    void PostSearch() const { PostMessageW(m_frame, WM_COMMAND, MAKEWPARAM(ID_SEARCH_UPDATES, 0), 0); }

    // Quits as Exit does once its question is answered; the seconds until
    // the process has ended (-1: not within a minute).
    double Quit()
    {
        const double asked = Now();
        PostMessageW(m_frame, WM_QUIT_APP, 1, 0);
        if (WaitForSingleObject(m_process.Get(), 60000) != WAIT_OBJECT_0)
            return -1;
        return Now() - asked;
    }

    // One search from the Search command; the seconds until the result box
    // shows (-1: none within the time allowed) and the main thread's longest
    // stall until the program, the box answered, is idle again.
    // After Search: when its longest stall began and when the box was
    // answered, in seconds from the command.
    double StallAt() const { return m_stallAt; }
    double BoxAnswered() const { return m_boxAnswered; }

    bool Search(double& seconds, double& stall, std::wstring& boxText)
    {
        seconds = -1;
        stall = -1;
        CStallSampler sampler;
        sampler.Start(m_frame);
        const double start = Now();
        PostMessageW(m_frame, WM_COMMAND, MAKEWPARAM(ID_SEARCH_UPDATES, 0), 0);
        HWND box = nullptr;
        while (Now() - start < kGiveUpSeconds && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
            box = FindMessageBox(m_frame);
            if (box != nullptr)
                break;
            Sleep(10);
        }
        if (box == nullptr) {
            sampler.Stop();
            return false;
        }
        seconds = Now() - start;
        boxText = BoxText(box);
        m_boxAnswered = Now() - start;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        WaitFor([&] { return !IsWindow(box); }, 60000, 5);
        // What follows the box (the list's refresh) has run once the window
        // answers at once again.
        WaitAnswersAtOnce();
        stall = sampler.Stop();
        m_stallAt = sampler.LongestSent() - start;
        return true;
    }

    // A click on the stars of the list's first row, as the user gives a
    // rating; the main thread's longest stall from the click until the rating
    // is stored and the program answers at once again. False when no rating
    // was stored.
    bool Rate(double& stall)
    {
        stall = -1;
        HWND list = FindChild(m_frame, WC_LISTVIEWW, 100);
        int ratingColumn = -1;
        int nameColumn = -1;
        for (int column = 0; list != nullptr && column < e2e::ListColumnCount(list); ++column) {
            const std::wstring caption = e2e::ListColumnCaption(list, column);
            ratingColumn = caption == L"Your rating" ? column : ratingColumn;
            nameColumn = caption == L"Name" ? column : nameColumn;
        }
        const std::wstring name = nameColumn < 0 ? std::wstring() : e2e::ListItemText(list, 0, nameColumn);
        const size_t digits = name.find_last_not_of(L"0123456789");
        RECT cell = {};
        if (ratingColumn < 0 || digits == std::wstring::npos || digits + 1 >= name.size()
            || !e2e::ListCellRect(list, 0, ratingColumn, cell))
            return false;
        const std::wstring key = kEntries.Key(wcstoul(name.c_str() + digits + 1, nullptr, 10));
        RECT client = {};
        GetClientRect(list, &client);
        if (cell.right > client.right) {
            DWORD_PTR result = 0;
            SendMessageTimeoutW(list, LVM_SCROLL, cell.right - client.right, 0, SMTO_NORMAL, 60000, &result);
            e2e::ListCellRect(list, 0, ratingColumn, cell);
        }
        POINT point { cell.left + (cell.right - cell.left) * 3 / 4, (cell.top + cell.bottom) / 2 };
        ClientToScreen(list, &point);
        CStallSampler sampler;
        sampler.Start(m_frame);
        const bool stored = e2e::ClickAt(point) && WaitFor([&] { return StoredRating(key) != 0; }, 120000, 10);
        WaitAnswersAtOnce();
        stall = sampler.Stop();
        return stored;
    }

private:
    // Until the window answers at once three times in a row.
    void WaitAnswersAtOnce() const
    {
        DWORD_PTR result = 0;
        for (int quick = 0; quick < 3;) {
            const double sent = Now();
            if (!SendMessageTimeoutW(m_frame, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &result))
                break;
            quick = Now() - sent < 0.05 ? quick + 1 : 0;
            Sleep(50);
        }
    }

    double m_stallAt = 0;
    double m_boxAnswered = 0;
    CScopedHandle m_process;
    DWORD m_processId = 0;
    HWND m_frame = nullptr;
    bool m_listShown = false;
};

// The registry scan, as the program runs it on its main thread.
double ScanSeconds()
{
    CSoftwareList list(true);
    return Seconds([&] { CSoftwareScanner().ScanInstalled(&list); });
}

// The same search in this process: the registry scan, the service phase
// (the service's last update, the news, the programs in packages of 20),
// the merge of the answers. -1 when it failed.
double InProcessSearch(const SRequestTexts& client, size_t& known)
{
    bool ok = false;
    known = 0;
    CSoftwareList installed(true);
    CServerUpdate update(nullptr);
    const double seconds = Seconds([&] {
        CSoftwareScanner().ScanInstalled(&installed);
        update.SetSoftware(installed);
        SServerUpdateResult block;
        CQlbResult result;
        ok = update.CheckLastServerUpdate(result, block) && update.RefreshNews(result, block, &client);
        if (!ok)
            return;
        std::vector<SProductInfos> records = update.SelectInstalledRecords(block, nullptr);
        ok = update.SendPackages(result, records, nullptr, client, true) != FALSE;
        if (ok)
            update.MergeInstalled(records, block, nullptr);
    });
    for (const CSoftwareItem* copy : update.GetSoftware())
        known += copy->m_nKnownToService ? 1 : 0;
    return ok ? seconds : -1;
}

struct SResult {
    size_t count = 0;
    bool ok = false;
    std::vector<double> first; // the first search of a start, clicked as the list is full, seconds
    std::vector<double> later;
    std::vector<double> inProcess;
    std::vector<double> scan;
    std::vector<double> stall;
    std::vector<double> searchRatio; // each search from the button against the in-process one beside it
    std::vector<double> firstRatio;
    std::vector<double> laterRatio;
    std::vector<double> stallRatio; // each stall against the scan measured beside it
    // The first search into an empty product cache (a new user's first
    // search), each in a start of its own: from the button, stall, scan.
    std::vector<double> emptyCache;
    std::vector<double> emptyCacheStall;
    std::vector<double> emptyCacheScan;
    std::vector<double> emptyCacheStallRatio;
    // The program's private bytes after each search, per start.
    std::vector<std::vector<double>> bytes;
    // A rating given as soon as that search has shown its answer, while the
    // store writes the new entries: its stall, and against the scan.
    std::vector<double> rating;
    std::vector<double> ratingStallRatio;
    // The search after one whose answer changed versions of a tenth of the
    // programs: its stall, and against the scan.
    std::vector<double> afterChange;
    std::vector<double> afterChangeStallRatio;
    unsigned startJob = 0; // ms
    double quit = -1; // seconds from the quit message to the end, while the service holds the search's answer
};

// The program's private bytes after each search of a start (medians over
// the starts) and, from the second search on, their growth per search. The
// program's heap under Wine commits and releases whole regions around
// the peaks of a search, so the figure swings from one search to the next;
// the first search of a start also pays for what a start builds once.
void PrintBytes(const std::vector<std::vector<double>>& bytes)
{
    const size_t searches = bytes.empty() ? 0 : bytes[0].size();
    std::wstring line = L"  the program's private bytes after each search of a start:";
    for (size_t search = 0; search < searches; ++search) {
        std::vector<double> values;
        for (const std::vector<double>& start : bytes)
            values.push_back(start[search]);
        line += FormatW(L" %.1f", Median(values) / (1 << 20));
    }
    Print(line + L" MB\n");
    if (searches < 3)
        return;
    std::vector<double> growth;
    for (const std::vector<double>& start : bytes)
        growth.push_back((start.back() - start[1]) / static_cast<double>(searches - 2));
    Print(FormatW(L"  growth of the program's private bytes per search, from the second search of a start to its last: "
                  L"%.2f MB (min %.2f, max %.2f)\n",
        Median(growth) / (1 << 20), *std::min_element(growth.begin(), growth.end()) / (1 << 20),
        *std::max_element(growth.begin(), growth.end()) / (1 << 20)));
}

size_t RequestCount(const CTestServer& service, const char* operation)
{
    size_t count = 0;
    for (const SLoggedRequest& request : service.Requests())
        if (request.Header("SOAPAction").find(std::string("/") + operation + "\"") != std::string::npos)
            ++count;
    return count;
}

SResult Measure(size_t count, int rounds, int searches, const std::wstring& program, const std::wstring& fixtures,
    const std::wstring& keepLog)
{
    SResult figures;
    figures.count = count;
    CTempFolder folders;
    Print(FormatW(
        L"\nbench_search_button: writing %u uninstall entries and their folders ...\n", static_cast<unsigned>(count)));
    kEntries.Remove();
    if (!WriteEntries(count, folders.Path(), fixtures)) {
        kEntries.Remove();
        Print(L"bench_search_button: cannot write the uninstall entries or their folders (are the fixtures built?)\n");
        return figures;
    }
    CTestServer service;
    STestServerOptions options;
    options.m_keepAlive = true;
    if (!service.Start(options) || !service.SetCatalogue(Catalogue(count))) {
        Print(FormatW(L"bench_search_button: the test service did not start: %s\n", FromUtf8(service.Error()).c_str()));
        kEntries.Remove();
        return figures;
    }
    WriteSettingText(SET_SERVER, service.Url());
    WriteSettingText(SET_SERVERSEC, service.Url());
    WriteSettingDword(SET_SSL, 0);
    SRequestTexts client;
    client.m_sLanguage = L"1033";
    client.m_sOperatingSystem = L"Windows 10";
    client.m_sUserGuid = L"{11111111-2222-3333-4444-555555555555}";
    client.m_sPartnerId = L"default";
    client.m_sProgramVersion = L"15.0.1962";

    // Warm: a search leaves the cache, the file versions and the history.
    ClearProgramState();
    ForgetLastServerUpdate();
    bool warmed = false;
    {
        CProgram warm(program, count);
        double seconds = 0;
        double stall = 0;
        std::wstring text;
        warmed = warm.IsShown() && warm.Search(seconds, stall, text);
        if (warmed)
            Print(FormatW(L"  warm-up search: %.0f ms, the box says \"%s\"\n", seconds * 1000, text.c_str()));
        // Its new cache entries go to the registry on the store's writer
        // thread: the quit must not cut them short, or the starts measured
        // would read a cache only partly warm.
        warmed = warmed && WaitFor([&] { return CachedPrograms() >= count; }, 600000, 100);
    }
    // The start-up job's length, from a start logged at DB1.
    const std::wstring logFile = folders.File(L"start.log");
    if (warmed) {
        ConfigureProgramLog(logFile);
        CProgram logged(program, count);
        WaitFor([&] { return StartJobMilliseconds(logFile) != 0; }, 300000, 50);
        ConfigureProgramLog(std::wstring());
        figures.startJob = StartJobMilliseconds(logFile);
    }
    if (!warmed || figures.startJob == 0) {
        Print(L"bench_search_button: the warm-up start did not show its list or its result box or write every cache "
              L"entry, or the start-up job was not logged\n");
        kEntries.Remove();
        return figures;
    }
    Print(FormatW(L"  start-up job (cache read and version search): %u ms\n", figures.startJob));

    for (int round = 0; round < rounds; ++round) {
        CProgram started(program, count);
        if (!started.IsShown()) {
            Print(L"bench_search_button: a start did not show its list\n");
            break;
        }
        // The first search is clicked as soon as the list is full, while the
        // start-up job may still run on its own thread.
        figures.bytes.emplace_back();
        for (int search = 0; search < searches; ++search) {
            ForgetLastServerUpdate();
            double seconds = 0;
            double stall = 0;
            std::wstring text;
            if (!started.Search(seconds, stall, text)) {
                Print(L"bench_search_button: a search from the button showed no result box\n");
                break;
            }
            ForgetLastServerUpdate();
            size_t known = 0;
            const double inProcess = InProcessSearch(client, known);
            const double scan = ScanSeconds();
            if (inProcess < 0 || known < count) {
                Print(FormatW(L"bench_search_button: the in-process search failed (%u of %u known)\n",
                    static_cast<unsigned>(known), static_cast<unsigned>(count)));
                break;
            }
            Print(FormatW(L"  start %d search %d: from the button %.0f ms, in process %.0f ms, longest stall %.0f ms "
                          L"(from +%.0f ms; the box answered at +%.0f ms), registry scan %.0f ms\n",
                round + 1, search + 1, seconds * 1000, inProcess * 1000, stall * 1000, started.StallAt() * 1000,
                started.BoxAnswered() * 1000, scan * 1000));
            (search == 0 ? figures.first : figures.later).push_back(seconds);
            (search == 0 ? figures.firstRatio : figures.laterRatio).push_back(seconds / inProcess);
            figures.searchRatio.push_back(seconds / inProcess);
            figures.inProcess.push_back(inProcess);
            figures.scan.push_back(scan);
            figures.stall.push_back(stall);
            figures.stallRatio.push_back(stall / scan);
            figures.bytes.back().push_back(started.PrivateBytes());
            Print(FormatW(L"    the program's private bytes: %.1f MB\n", figures.bytes.back().back() / (1 << 20)));
        }
    }
    figures.ok = figures.first.size() == static_cast<size_t>(rounds)
        && figures.later.size() == figures.first.size() * static_cast<size_t>(searches - 1);
    // In starts of their own: a search whose answer changed the versions of
    // a tenth of the programs (its save writes them), and the search right
    // after it. The empty-cache starts below begin from nothing again.
    for (int round = 0; figures.ok && round < rounds; ++round) {
        if (!service.SetCatalogue(Catalogue(count, round + 1))) {
            Print(FormatW(L"bench_search_button: the test service took no changed answer: %s\n",
                FromUtf8(service.Error()).c_str()));
            break;
        }
        // With -l each of them logs into PATH_N_changed_R.log.
        if (!keepLog.empty())
            ConfigureProgramLog(
                FormatW(L"%s_%u_changed_%d.log", keepLog.c_str(), static_cast<unsigned>(count), round + 1));
        CProgram started(program, count);
        ConfigureProgramLog(std::wstring());
        if (!started.IsShown()) {
            Print(L"bench_search_button: a start did not show its list\n");
            break;
        }
        Sleep(static_cast<DWORD>(figures.startJob * 1.5) + 1000);
        double stall = -1;
        for (int search = 0; search < 2; ++search) {
            ForgetLastServerUpdate();
            double seconds = 0;
            std::wstring text;
            if (!started.Search(seconds, stall, text)) {
                stall = -1;
                break;
            }
        }
        if (stall < 0) {
            Print(L"bench_search_button: a search after a changed answer showed no result box\n");
            break;
        }
        // Beside it, as beside the searches above: the same search in this
        // process, then the registry scan alone.
        ForgetLastServerUpdate();
        size_t known = 0;
        InProcessSearch(client, known);
        const double scan = ScanSeconds();
        Print(FormatW(L"  start %d, the search after a changed answer: longest stall %.0f ms (from +%.0f ms; the box "
                      L"answered at +%.0f ms), registry scan %.0f ms\n",
            round + 1, stall * 1000, started.StallAt() * 1000, started.BoxAnswered() * 1000, scan * 1000));
        figures.afterChange.push_back(stall);
        figures.afterChangeStallRatio.push_back(stall / scan);
    }
    service.SetCatalogue(Catalogue(count));
    // The first search into an empty product cache, which writes every
    // program's entry whole; the file versions and the history stay warm.
    for (int round = 0; figures.ok && round < rounds; ++round) {
        RegDeleteTreeW(HKEY_CURRENT_USER, REG_KEY_PRODUCTS);
        CProgram started(program, count);
        if (!started.IsShown())
            break;
        Sleep(static_cast<DWORD>(figures.startJob * 1.5) + 1000);
        ForgetLastServerUpdate();
        double seconds = 0;
        double stall = 0;
        std::wstring text;
        if (!started.Search(seconds, stall, text))
            break;
        // A rating as soon as the answer shows: the store still writes the new entries.
        double ratingStall = 0;
        const bool rated = started.Rate(ratingStall);
        if (!rated)
            Print(L"bench_search_button: the click on the first row's stars stored no rating\n");
        const double scan = ScanSeconds();
        Print(FormatW(L"  start %d, empty cache: from the button %.0f ms, longest stall %.0f ms (from +%.0f ms; the "
                      L"box answered at +%.0f ms), registry scan %.0f ms\n",
            round + 1, seconds * 1000, stall * 1000, started.StallAt() * 1000, started.BoxAnswered() * 1000,
            scan * 1000));
        figures.emptyCache.push_back(seconds);
        figures.emptyCacheStall.push_back(stall);
        figures.emptyCacheScan.push_back(scan);
        figures.emptyCacheStallRatio.push_back(stall / scan);
        // The rating was given before the scan beside it was measured.
        if (rated) {
            Print(FormatW(L"  start %d, a rating after the first search: longest stall %.0f ms\n", round + 1,
                ratingStall * 1000));
            figures.rating.push_back(ratingStall);
            figures.ratingStallRatio.push_back(ratingStall / scan);
        }
    }
    figures.ok = figures.ok && figures.emptyCache.size() == static_cast<size_t>(rounds);
    // A quit while the service holds the search's first answer: the program
    // must not wait for it.
    if (figures.ok && service.QueueAnswers("GetLastServerUpdate", "[{\"hold\": \"quit\", \"drop\": true}]")) {
        CProgram started(program, count);
        Sleep(static_cast<DWORD>(figures.startJob * 1.5) + 1000);
        ForgetLastServerUpdate();
        const size_t asked = RequestCount(service, "GetLastServerUpdate");
        started.PostSearch();
        if (started.IsShown()
            && WaitFor([&] { return RequestCount(service, "GetLastServerUpdate") > asked; }, 120000, 20))
            figures.quit = started.Quit();
        service.Control("{\"op\": \"release\", \"gate\": \"quit\"}");
        if (figures.quit >= 0)
            Print(FormatW(L"  quit during a held search: %.0f ms\n", figures.quit * 1000));
    }
    if (!keepLog.empty()) {
        // One more start and search, logged at DB1 (not counted): where the time goes.
        const std::wstring file = FormatW(L"%s_%u.log", keepLog.c_str(), static_cast<unsigned>(count));
        ConfigureProgramLog(file);
        {
            CProgram started(program, count);
            Sleep(static_cast<DWORD>(figures.startJob * 1.5) + 1000);
            ForgetLastServerUpdate();
            double seconds = 0;
            double stall = 0;
            std::wstring text;
            if (started.IsShown() && started.Search(seconds, stall, text))
                Print(FormatW(L"  logged search: from the button %.0f ms, longest stall %.0f ms; its log is %s\n",
                    seconds * 1000, stall * 1000, file.c_str()));
        }
        ConfigureProgramLog(std::wstring());
    }
    ClearProgramState();
    ForgetLastServerUpdate();
    kEntries.Remove();
    return figures;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    int rounds = 3;
    int searchesPerStart = 2;
    // -l PATH: one more search per N, logged at DB1 into PATH_N.log.
    std::wstring keepLog;
    std::vector<size_t> counts;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"-r") == 0 && i + 1 < argc)
            rounds = _wtoi(argv[++i]);
        else if (wcscmp(argv[i], L"-s") == 0 && i + 1 < argc)
            searchesPerStart = _wtoi(argv[++i]);
        else if (wcscmp(argv[i], L"-l") == 0 && i + 1 < argc)
            keepLog = argv[++i];
        else
            counts.push_back(static_cast<size_t>(wcstoul(argv[i], nullptr, 10)));
    }
    if (counts.empty())
        counts.push_back(2000);
    if (rounds < 1 || searchesPerStart < 2 || std::find(counts.begin(), counts.end(), 0u) != counts.end()) {
        Print(L"usage: bench_search_button [-r rounds] [-s searches] [-l log path] N [N ...]   (N uninstall entries, "
              L"default 2000; rounds default 3; searches per start, at least 2, default 2)\n");
        return 2;
    }
    SetTestServiceEnvironment();
    const std::wstring binFolder = TestProgramFolder();
    const std::wstring program = binFolder + L"\\Quellbrook.exe";
    const std::wstring fixtures = binFolder + L"\\fixtures\\bench";
    if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
        Print(L"bench_search_button: Quellbrook.exe must lie beside it (build/bin/x64)\n");
        return 1;
    }

    // Outside a Wine virtual desktop (plain Xvfb, no window manager) Wine waits
    // up to 2 s whenever a window hides, the result box among them: the stall
    // figure would count that wait.
    CRegKey explorer;
    std::wstring desktop;
    if (explorer.Open(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer") != ERROR_SUCCESS
        || explorer.QueryString(L"Desktop", desktop) != ERROR_SUCCESS || desktop.empty())
        Print(L"bench_search_button: note: no Wine virtual desktop is set (HKCU\\Software\\Wine\\Explorer, "
              L"Desktop); the stall may hold Wine's waits for a window manager\n");

    std::vector<SResult> results;
    {
        // What the run changes in the program's settings comes back at its end.
        CSettingAside welcome(SET_NOWELCOME);
        CSettingAside server(SET_SERVER);
        CSettingAside serverSecure(SET_SERVERSEC);
        CSettingAside ssl(SET_SSL);
        CSettingAside lastUpdate(SET_SERVERUPDATE);
        WriteSettingDword(SET_NOWELCOME, 1);
        ConfigureProgramLog(std::wstring());
        for (size_t count : counts)
            results.push_back(Measure(count, rounds, searchesPerStart, program, fixtures, keepLog));
    }

    int exitCode = 0;
    Print(FormatW(
        L"\nbench_search_button: warm cache, %d starts of %d searches each; medians\n", rounds, searchesPerStart));
    for (const SResult& result : results) {
        Print(FormatW(L"\n N = %u\n", static_cast<unsigned>(result.count)));
        if (!result.ok) {
            Print(L"  not reached in every round\n");
            exitCode = 1;
            continue;
        }
        Print(FormatW(
            L"  from the button: first search (clicked as the list is full) %.0f ms, later ones %.0f ms; in process "
            L"%.0f ms\n",
            Median(result.first) * 1000, Median(result.later) * 1000, Median(result.inProcess) * 1000));
        Print(FormatW(L"  longest main-thread stall %.0f ms; registry scan %.0f ms\n", Median(result.stall) * 1000,
            Median(result.scan) * 1000));
        Print(FormatW(L"  search from the button / in-process search: %.2f\n",
            std::max(Median(result.firstRatio), Median(result.laterRatio))));
        Print(FormatW(L"    (clicked as the list is full %.2f, later ones %.2f; goal <= 2)\n",
            Median(result.firstRatio), Median(result.laterRatio)));
        Print(FormatW(L"  search from the button / in-process search, clicked as the list is full: %.2f\n",
            Median(result.firstRatio)));
        Print(FormatW(L"    (min %.2f, max %.2f; goal <= 2)\n",
            *std::min_element(result.firstRatio.begin(), result.firstRatio.end()),
            *std::max_element(result.firstRatio.begin(), result.firstRatio.end())));
        PrintBytes(result.bytes);
        Print(FormatW(L"  longest main-thread stall / registry scan: %.2f\n", Median(result.stallRatio)));
        Print(FormatW(L"    (min %.2f, max %.2f; goal <= 1.2)\n",
            *std::min_element(result.stallRatio.begin(), result.stallRatio.end()),
            *std::max_element(result.stallRatio.begin(), result.stallRatio.end())));
        Print(
            FormatW(L"  first search into an empty cache: from the button %.0f ms; longest main-thread stall %.0f ms; "
                    L"registry scan %.0f ms\n",
                Median(result.emptyCache) * 1000, Median(result.emptyCacheStall) * 1000,
                Median(result.emptyCacheScan) * 1000));
        Print(FormatW(
            L"  longest main-thread stall / registry scan, empty cache: %.2f\n", Median(result.emptyCacheStallRatio)));
        Print(FormatW(L"    (min %.2f, max %.2f; goal <= 1.2)\n",
            *std::min_element(result.emptyCacheStallRatio.begin(), result.emptyCacheStallRatio.end()),
            *std::max_element(result.emptyCacheStallRatio.begin(), result.emptyCacheStallRatio.end())));
        auto ratio = [](const wchar_t* line, const std::vector<double>& stalls, const std::vector<double>& ratios) {
            if (ratios.empty()) {
                Print(FormatW(L"  %s: not reached\n", line));
                return;
            }
            Print(FormatW(L"  %s: %.2f\n", line, Median(ratios)));
            Print(FormatW(L"    (longest stall %.0f ms; min %.2f, max %.2f; goal <= 1.2)\n", Median(stalls) * 1000,
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end())));
        };
        ratio(L"longest main-thread stall / registry scan, rating after the first search", result.rating,
            result.ratingStallRatio);
        ratio(L"longest main-thread stall / registry scan, search after a changed answer", result.afterChange,
            result.afterChangeStallRatio);
        if (result.quit < 0)
            Print(L"  quit during a held search: not reached\n");
        else
            Print(FormatW(L"  quit during a held search: %.0f ms (from the quit message to the end of the process; "
                          L"goal at most 2000)\n",
                result.quit * 1000));
    }
    // Every search from the button of one N.
    auto searches = [](const SResult& result) {
        std::vector<double> all = result.first;
        all.insert(all.end(), result.later.begin(), result.later.end());
        return all;
    };
    for (size_t i = 1; i < results.size(); ++i) {
        if (!results[i].ok || !results[0].ok)
            continue;
        Print(FormatW(L"\n growth of the search from the button, N = %u -> %u: %.2f (goal <= 4.6 for 4 times N)\n",
            static_cast<unsigned>(results[0].count), static_cast<unsigned>(results[i].count),
            Median(searches(results[i])) / Median(searches(results[0]))));
    }
    return exitCode;
}
