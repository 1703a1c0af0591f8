// The frame's job messages and how their results reach the user, the step
// after the start, the busy animation and the pop-ups.
#include "inventory/connection/SoapCon.h"
#include "inventory/jobs/PriceList.h"
#include "inventory/jobs/ServerUpdate.h"
#include "inventory/jobs/ServerUpdateResult.h"
#include "inventory/jobs/ShutdownJobs.h"

#include "ActionsFixture.h"
#include "ServiceSetup.h"
#include "WindowDriver.h"
#include "TestServer.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <thread>
#include <utility>

#include "foundation/QlbDefs.h"
#include "foundation/StrFormat.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/model/NewsList.h"
#include "inventory/scan/ZombieSearch.h"
#include "inventory/store/QlbRegistryManager.h"
#include "kit/app/Dpi.h"
#include "kit/app/ResourceChain.h"
#include "shell/dialogs/SelfUpdateDlg.h"
#include "shell/frame/FramePopups.h"
#include "shell/frame/PageSwitch.h"

namespace {

// Body for a GetLastServerUpdate answer. The test service returns it once the gate it is held at
// is released.
const char kLastUpdateAnswer[] = "<GetLastServerUpdateResponse xmlns=\"http://www.quellbrook.com/Ferrowick\">"
                                 "<GetLastServerUpdateResult>2024-05-01T12:00:00Z</GetLastServerUpdateResult>"
                                 "</GetLastServerUpdateResponse>";

// An empty message list, used as the held answer of a news refresh.
const char kNoMessagesAnswer[] = "<GetMessagesV2Response xmlns=\"http://www.quellbrook.com/Ferrowick\">"
                                 "<GetMessagesV2Result></GetMessagesV2Result></GetMessagesV2Response>";

// Builds one queued answer for the test service in JSON: held at the named gate, then the body. No
// test here releases the gate "never".
std::string HeldAnswer(const char* gate, const char* body = kLastUpdateAnswer)
{
    return std::string("{\"hold\": ") + JsonQuote(gate) + ", \"body\": " + JsonQuote(body) + "}";
}

// Control command that releases a gate, sent through service.Control.
std::string Release(const char* gate)
{
    return std::string("{\"op\": \"release\", \"gate\": ") + JsonQuote(gate) + "}";
}

// Narrows one character at a time. It is used only to show a box's text in failure output.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Reads a 64-bit time stored in binary form. It returns false when the value is missing or cannot
// be read.
bool ReadTime(const wchar_t* name, int64_t& value)
{
    DWORD size = sizeof(value);
    return CQlbRegistryManager().ReadBinary(name, &value, size) != FALSE;
}

// Finds the shown child whose control id is the pair's first.
BOOL CALLBACK MatchShownChild(HWND child, LPARAM param)
{
    // The pair carries the wanted control id in first and receives the found window in second,
    // which must start as null.
    auto* search = reinterpret_cast<std::pair<UINT, HWND>*>(param);
    if (GetDlgCtrlID(child) == static_cast<int>(search->first) && IsWindowVisible(child))
        search->second = child;
    // Returning FALSE stops EnumChildWindows, so second keeps the first shown child with the id.
    return search->second == nullptr;
}

class SearchesTest : public ActionsTest {
protected:
    // After the base teardown the client's request texts are cleared, so every test ends with none
    // set, whatever it set itself.
    void TearDown() override
    {
        ActionsTest::TearDown();
        SetAppRequestTexts(nullptr);
    }

    // The block goes by address in lParam. SendMessageW returns only after the handler is done, so
    // a block on the caller's stack stays alive long enough.
    LRESULT SendBlock(UINT message, const SServerUpdateResult& block)
    {
        return SendMessageW(m_frame->Hwnd(), message, 0, reinterpret_cast<LPARAM>(&block));
    }

    // How many requests of the operation the service has had.
    static size_t RequestsOf(const CTestServer& service, const char* operation)
    {
        // The trailing quote stops a match on a prefix: "/GetMessages\"" is not found in an action
        // ending "/GetMessagesV2\"".
        const std::string action = std::string("/") + operation + "\"";
        size_t count = 0;
        for (const SLoggedRequest& request : service.Requests())
            count += request.Header("SOAPAction").find(action) != std::string::npos ? 1 : 0;
        return count;
    }

    // Stop counts as enabled only when the command-state rules know ID_STOP and enable it.
    bool StopEnabled() const
    {
        const SCommandState state = DecideCommandState(ID_STOP, m_frame->MakeCommandContext());
        return state.known && state.enabled;
    }

    // Writes a program list file holding one program named "Listed program" through CSoapCon's
    // list calls, for the import after the start.
    std::wstring WriteList(const std::wstring& name, const std::wstring& title)
    {
        const std::wstring path = m_folder.File(name);
        CSoapCon connection;
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(connection.CreateProgramList(path, title).m_bOk);
        CExportData program;
        program.m_sName = L"Listed program";
        EXPECT_TRUE(connection.AddProgram(program).m_bOk);
        EXPECT_TRUE(connection.WriteProgramList().m_bOk);
        connection.FreeProgramList();
        return path;
    }

    // Runs the step after the start; a dialog it shows is cancelled by
    // another thread, and whether one was shown is returned.
    bool AfterStart(const std::vector<std::wstring>& files, int dialogId = IDD_WELCOME)
    {
        // The host's file list is what the step after the start takes as the files named at start.
        m_host.m_files = files;
        return CancelDialogDuring(dialogId, [this] { m_frame->OnAfterStart(); });
    }

    // Runs action; each dialog dialogId it shows is answered with the button
    // by another thread, and whether one was shown is returned.
    static bool AnswerDialogDuring(int dialogId, int button, const std::function<void()>& action)
    {
        // done tells the helper thread to stop, and seen reports back whether a dialog appeared.
        // Both threads touch them, hence atomic.
        std::atomic<bool> done { false };
        std::atomic<bool> seen { false };
        std::thread answerer([&] {
            HWND answered = nullptr;
            while (!done) {
                HWND dialog = e2e::FindDialog(GetCurrentProcessId(), dialogId, 0);
                // answered holds the dialog already clicked, so the same window is not clicked
                // again while it closes. A new dialog with the same id is answered again.
                if (dialog != nullptr && dialog != answered) {
                    seen = true;
                    answered = dialog;
                    e2e::Click(dialog, button);
                }
                Sleep(20);
            }
        });
        // The action runs on the test's own thread, whose modal loop keeps the dialog alive while
        // the helper clicks.
        action();
        // done is set only after the action returns, so a dialog shown late in it is still
        // answered. The join comes before returning because the thread uses references to these
        // locals.
        done = true;
        answerer.join();
        return seen;
    }

    // Runs action; a dialog dialogId it shows is cancelled by another
    // thread, and whether one was shown is returned.
    static bool CancelDialogDuring(int dialogId, const std::function<void()>& action)
    {
        std::atomic<bool> done { false };
        std::atomic<bool> seen { false };
        std::thread closer([&] {
            while (!done) {
                // The cancel is posted, not sent, so the helper never blocks on the dialog's
                // thread. It may post again every 20 ms until the dialog has gone.
                if (HWND dialog = e2e::FindDialog(GetCurrentProcessId(), dialogId, 0)) {
                    seen = true;
                    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                }
                Sleep(20);
            }
        });
        action();
        done = true;
        closer.join();
        return seen;
    }
};

} // namespace

TEST_F(SearchesTest, ProductsReceivedShowsTheResultOfTheStatus)
{
    // The program's name has an ampersand, which the boxes must show as it is.
    AddProgram(L"Tool", L"AT&T Tool");
    ASSERT_EQ(0, Rescan());
    const std::wstring product = kit::ResourceChain::String(IDS_PRODUCT_NAME);
    const struct {
        int status;
        int normal;
        int system;
        bool hidden;
        std::wstring text; // empty: no box
        std::wstring caption;
        bool popup;
    } rows[] = {
        { SU_STATUS_NOTHING_SENT, 0, 0, false, kit::ResourceChain::String(IDS_NO_SEARCH_RUN),
            kit::ResourceChain::String(IDS_UPDATE_CAPTION), false },
        { SU_STATUS_NOTHING_SENT, 0, 0, true, L"", L"", false },
        // The name as it is: a message box shows "&" itself.
        { SU_STATUS_NEW_UPDATES, 1, 0, false, kit::ResourceChain::Format(IDS_RESULT_1_UPDATE, L"AT&T Tool"), product,
            false },
        { SU_STATUS_NEW_UPDATES, 0, 2, false, kit::ResourceChain::String(IDS_RESULT_NOTHING), product, false },
        { SU_STATUS_NEW_UPDATES, 3, 0, true, L"", L"", true },
        { SU_STATUS_NO_NEW_UPDATE, 3, 0, false, kit::ResourceChain::String(IDS_RESULT_NOTHING), product, false },
        { SU_STATUS_ALL_UNKNOWN, 0, 0, true, L"", L"", false },
        { SU_STATUS_NOT_MERGED, 3, 0, false, L"", L"", false },
    };
    // Rows by status: nothing sent gives "no search run" only while the window is shown. New
    // updates give the count of normal ones, and system updates alone give "nothing". A hidden
    // window with normal updates gets a pop-up, and NOT_MERGED shows nothing.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "status " << row.status << " hidden " << row.hidden);
        // m_bHidden makes the frame act as hidden, which turns the result into a pop-up or nothing
        // instead of a box.
        m_host.m_bHidden = row.hidden;
        m_boxes.clear();
        m_upper->calls.clear();
        SServerUpdateResult block;
        block.m_nStatus = row.status;
        block.m_nNormalUpdates = row.normal;
        block.m_nSystemUpdates = row.system;
        block.m_sProgramName = L"AT&T Tool";
        // Each row has its own server time, so the stored SET_SERVERUPDATE value proves it came
        // from this block.
        block.m_tServerTime = 1700000000 + row.status;
        // The handler answers 0 for every status.
        EXPECT_EQ(0, SendBlock(WM_PRODUCTS_RECEIVED, block));
        if (row.text.empty()) {
            EXPECT_TRUE(m_boxes.empty());
        } else {
            ASSERT_EQ(1u, m_boxes.size());
            EXPECT_EQ(row.text, m_boxes[0].text);
            EXPECT_EQ(row.caption, m_boxes[0].caption);
            EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONINFORMATION), m_boxes[0].type);
        }
        EXPECT_EQ(row.popup, m_frame->GetResultPopup() != nullptr);
        if (m_frame->GetResultPopup() != nullptr) {
            // The pop-up is closed through its close item. It goes away only after the
            // notification is handled, hence the pump that follows.
            SendMessageW(m_frame->Hwnd(), kit::kWmPopupNotify, kit::kPopupItemClicked, kPopupCloseId);
            ASSERT_TRUE(PumpUntil([&] { return m_frame->GetResultPopup() == nullptr; }));
        }
        // A list refresh, when there is one, is the first call the upper pane records.
        const bool refreshed = !m_upper->calls.empty() && m_upper->calls[0] == L"refresh 1";
        // Only a shown window refreshes the list, and only for statuses from NEW_UPDATES to
        // NO_NEW_UPDATE. The range relies on the status values' order.
        EXPECT_EQ(
            !row.hidden && (row.status >= SU_STATUS_NEW_UPDATES && row.status <= SU_STATUS_NO_NEW_UPDATE), refreshed);
        int64_t stored = 0;
        // The server time is stored for every status, also when nothing is shown.
        EXPECT_TRUE(ReadTime(SET_SERVERUPDATE, stored));
        EXPECT_EQ(block.m_tServerTime, stored);
        // Every result block ends the busy state.
        EXPECT_FALSE(m_frame->IsBusy());
    }
    // Without its block the message does nothing.
    m_boxes.clear();
    // With lParam 0 there is no block to read: the message answers 0 and shows nothing.
    EXPECT_EQ(0, SendMessageW(m_frame->Hwnd(), WM_PRODUCTS_RECEIVED, 0, 0));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SearchesTest, AFailedRequestIsRecordedAndShownOnlyWhileTheWindowIs)
{
    for (bool hidden : { false, true }) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        m_host.m_bHidden = hidden;
        m_boxes.clear();
        // Deleted first, so that reading it back proves this message wrote it.
        CQlbRegistryManager().DeleteValue(SET_LASTFAILURE);
        // The stored failure time must lie between this moment and the moment after the message.
        const int64_t before = _time64(nullptr);
        SServerUpdateResult block;
        block.m_nStatus = SU_STATUS_NOT_MERGED;
        block.m_Result.SetError(10061, L"Connection refused", L"SoapCon", 1);
        SendBlock(WM_REQUEST_FAILED, block);
        int64_t failure = 0;
        // The failure is recorded whether or not the window is shown. Only the box depends on it.
        ASSERT_TRUE(ReadTime(SET_LASTFAILURE, failure));
        EXPECT_GE(failure, before);
        EXPECT_LE(failure, _time64(nullptr));
        if (hidden) {
            EXPECT_TRUE(m_boxes.empty());
        } else {
            ASSERT_EQ(1u, m_boxes.size());
            EXPECT_EQ(kit::ResourceChain::String(IDS_CONNECTION_ERROR), m_boxes[0].text);
            EXPECT_EQ(kit::ResourceChain::String(IDS_CONNECTION_ERROR_CAPTION), m_boxes[0].caption);
            EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), m_boxes[0].type);
        }
    }
}

TEST_F(SearchesTest, TheEndOfTheOrphanedEntrySearchShowsTheCountOrTheFault)
{
    // Both programs point at an uninstaller that does not exist, so the search finds two orphaned
    // entries.
    const std::wstring missing = L"\"C:\\QbTestMissing\\Gone\\unins000.exe\" /S";
    AddProgram(L"GoneA", L"Gone A", { Sz(L"UninstallString", missing) });
    AddProgram(L"GoneB", L"Gone B", { Sz(L"UninstallString", missing) });
    ASSERT_EQ(0, Rescan());
    m_upper->calls.clear();
    // The command starts the search on a thread of its own. The frame stays busy until the end
    // message is handled.
    Command(ID_CLEANER_SEARCH);
    EXPECT_TRUE(m_frame->IsBusy());
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    EXPECT_FALSE(m_frame->IsBusy());
    EXPECT_EQ(kit::ResourceChain::Format(IDS_CLEANER_DONE, 2), m_boxes[0].text);
    EXPECT_EQ(kit::ResourceChain::String(IDS_CLEANER_CAPTION), m_boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONINFORMATION), m_boxes[0].type);
    // Only the cleaner view is refreshed.
    EXPECT_EQ(std::vector<std::wstring> { L"refresh cleaner" }, m_upper->calls);

    m_boxes.clear();
    // With both parameters 0 the end message counts as a fault, shown in the IDS_CLEANER_FAILED
    // box with a fixed detail text.
    SendMessageW(m_frame->Hwnd(), WM_CLEANER_DONE, 0, 0);
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ(kit::ResourceChain::Format(IDS_CLEANER_FAILED, L"NP: Doc(299) - Cleaner"), m_boxes[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONERROR), m_boxes[0].type);
}

TEST_F(SearchesTest, TheResultIsAPopupWhileTheWindowIsMinimisedAndNothingWhenNothingIsNew)
{
    ShowWindow(m_frame->Hwnd(), SW_MINIMIZE);
    // One update for the named program with the window minimised: a pop-up and no box.
    m_frame->ShowSearchResult(L"AT&T Tool", 1, 0, 0, false);
    EXPECT_TRUE(m_boxes.empty());
    kit::PopupWindow* popup = m_frame->GetResultPopup();
    ASSERT_NE(nullptr, popup);
    // Five items. The first three are the product name, the result text and the more-info link.
    ASSERT_EQ(5u, popup->Items().size());
    EXPECT_EQ(kit::ResourceChain::String(IDS_PRODUCT_NAME), popup->Items()[0].text);
    EXPECT_EQ(kit::ResourceChain::Format(IDS_RESULT_1_UPDATE, L"AT&T Tool"), popup->Items()[1].text);
    EXPECT_EQ(kit::ResourceChain::String(IDS_POPUP_MORE_INFO), popup->Items()[2].text);
    EXPECT_TRUE(IsWindowVisible(popup->Hwnd()));
    RECT window = {};
    GetWindowRect(popup->Hwnd(), &window);
    // The pop-up's size is kPopupSize scaled for the current DPI.
    EXPECT_EQ(kit::Dpi::Scale(kPopupSize.cx), window.right - window.left);
    EXPECT_EQ(kit::Dpi::Scale(kPopupSize.cy), window.bottom - window.top);
    // The link brings the window back from the tray and closes the pop-up.
    m_tray->HideToTray(m_frame->Hwnd(), SW_SHOWNORMAL);
    ASSERT_FALSE(IsWindowVisible(m_frame->Hwnd()));
    SendMessageW(m_frame->Hwnd(), kit::kWmPopupNotify, kit::kPopupItemClicked, kPopupMoreInfoId);
    EXPECT_TRUE(IsWindowVisible(m_frame->Hwnd()));
    EXPECT_FALSE(m_host.m_bHidden);
    // The pop-up closes after the click is handled, so the test pumps until it has gone.
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetResultPopup() == nullptr; }));
    // A minimised window comes back too, instead of going to the tray.
    ShowWindow(m_frame->Hwnd(), SW_MINIMIZE);
    m_frame->ShowSearchResult(L"AT&T Tool", 1, 0, 0, false);
    ASSERT_NE(nullptr, m_frame->GetResultPopup());
    SendMessageW(m_frame->Hwnd(), kit::kWmPopupNotify, kit::kPopupItemClicked, kPopupMoreInfoId);
    EXPECT_TRUE(IsWindowVisible(m_frame->Hwnd()));
    EXPECT_FALSE(IsIconic(m_frame->Hwnd()));
    EXPECT_FALSE(m_host.m_bHidden);
    EXPECT_TRUE(PumpUntil([&] { return m_frame->GetResultPopup() == nullptr; }));

    ShowWindow(m_frame->Hwnd(), SW_MINIMIZE);
    // System updates alone are nothing new: no pop-up and no box.
    m_frame->ShowSearchResult(L"", 0, 2, 0, false); // system programs are not shown
    EXPECT_EQ(nullptr, m_frame->GetResultPopup());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SearchesTest, TheHistoryCommandShowsTheInstallHistory)
{
    // The history dialog is modal. The helper cancels it, and true shows it was shown.
    EXPECT_TRUE(CancelDialogDuring(IDD_HISTORY, [this] { Command(ID_HISTORY); }));
}

TEST_F(SearchesTest, TheNewVersionPopupRisesAboveAShownResult)
{
    m_host.m_bHidden = true;
    // A hidden window gets the new-version pop-up. Its position alone is the reference for the
    // stacking check.
    SendMessageW(m_frame->Hwnd(), WM_SHOW_UPDATE_POPUP, 0, 0);
    ASSERT_NE(nullptr, m_frame->GetNewVersionPopup());
    RECT alone = {};
    GetWindowRect(m_frame->GetNewVersionPopup()->Hwnd(), &alone);
    EXPECT_EQ(kit::ResourceChain::String(IDS_POPUP_NEW_VERSION), m_frame->GetNewVersionPopup()->Items()[0].text);
    // Closed through its own close item before the result pop-up is shown.
    SendMessageW(m_frame->Hwnd(), kit::kWmPopupNotify, kit::kPopupItemClicked, kPopupNewVersionCloseId);
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetNewVersionPopup() == nullptr; }));

    m_frame->ShowSearchResult(L"Tool", 1, 0, 0, false);
    ASSERT_NE(nullptr, m_frame->GetResultPopup());
    SendMessageW(m_frame->Hwnd(), WM_SHOW_UPDATE_POPUP, 0, 0);
    ASSERT_NE(nullptr, m_frame->GetNewVersionPopup());
    RECT raised = {};
    GetWindowRect(m_frame->GetNewVersionPopup()->Hwnd(), &raised);
    // With a result pop-up shown, the new-version pop-up sits higher than alone by
    // kPopupStackOffset, scaled for the DPI.
    EXPECT_EQ(alone.top - kit::Dpi::Scale(kPopupStackOffset), raised.top);

    // Its link starts the download thread and closes it; the result stays.
    std::atomic<int> downloads { 0 };
    // The hook only counts download starts and returns no steps, so nothing is downloaded.
    m_frame->SetSelfUpdateHooks(
        [&](HANDLE, const CQlbInfos*) {
            ++downloads;
            return std::unique_ptr<ISelfUpdateSteps>();
        },
        SelfUpdateQuestion());
    SendMessageW(m_frame->Hwnd(), kit::kWmPopupNotify, kit::kPopupItemClicked, kPopupInstallId);
    // One click starts exactly one download and closes the new-version pop-up. The result pop-up
    // stays.
    EXPECT_TRUE(PumpUntil([&] { return downloads == 1 && m_frame->GetNewVersionPopup() == nullptr; }));
    EXPECT_NE(nullptr, m_frame->GetResultPopup());
}

TEST_F(SearchesTest, AfterTheStart)
{
    AddProgram(L"Tool", L"Tool");
    const std::wstring list = WriteList(L"office.qpl", L"Office");
    // SET_NOWELCOME at 1 keeps the welcome dialog away, so the first two cases see none.
    ASSERT_TRUE(CQlbRegistryManager().WriteDword(SET_NOWELCOME, 1));

    // A named file that imports: the Imports tab; none: the start page.
    EXPECT_FALSE(AfterStart({ list }));
    EXPECT_EQ(PAGE_IMPORT, m_frame->GetCurrentPage());
    EXPECT_EQ(TAB_IMPORT, m_frame->GetRibbon().GetSelectedTab());
    // A fresh frame for each case, so the page left by the case before does not carry over.
    CreateFrame();
    EXPECT_FALSE(AfterStart({ m_folder.File(L"missing.qpl") }));
    EXPECT_EQ(PAGE_START, m_frame->GetCurrentPage());

    // The welcome dialog while the window is shown, not while it is hidden.
    ASSERT_TRUE(CQlbRegistryManager().DeleteValue(SET_NOWELCOME));
    CreateFrame();
    EXPECT_TRUE(AfterStart({}));
    CreateFrame();
    m_host.m_bHidden = true;
    // A hidden window gets no welcome dialog and no page: the page stays PAGE_NONE.
    EXPECT_FALSE(AfterStart({}));
    EXPECT_EQ(PAGE_NONE, m_frame->GetCurrentPage());
    m_host.m_bHidden = false;

    // A failed scan switches no page and leaves the frame ready; the start-up installer starts.
    ASSERT_TRUE(CQlbRegistryManager().WriteDword(SET_NOWELCOME, 1));
    CreateFrame();
    // An uninstall root whose 32-bit machine key cannot be read makes the start-up scan fail.
    CUninstallFixture unreadable(L"unreadable");
    ASSERT_TRUE(unreadable.DenyReading(kMachine32));
    m_doc->SetUninstallKey(unreadable.Root());
    std::atomic<int> installers { 0 };
    // The hook counts starts of the start-up installer and returns no steps.
    m_frame->SetSelfUpdateHooks(
        [&](HANDLE, const CQlbInfos*) {
            ++installers;
            return std::unique_ptr<ISelfUpdateSteps>();
        },
        SelfUpdateQuestion());
    EXPECT_FALSE(AfterStart({}));
    EXPECT_EQ(PAGE_NONE, m_frame->GetCurrentPage());
    EXPECT_FALSE(m_frame->IsBusy());
    // The installer is counted from another thread, so the count is polled until it reaches one.
    EXPECT_TRUE(WaitFor([&] { return installers == 1; }));
}

TEST_F(SearchesTest, TheBusyIconCyclesOnTheTimerAndTheProgramIconComesBack)
{
    // The frame's small icon, which the busy animation replaces.
    auto icon = [&] { return reinterpret_cast<HICON>(SendMessageW(m_frame->Hwnd(), WM_GETICON, ICON_SMALL, 0)); };
    const HICON before = icon();
    m_frame->StartBusy();
    // The timer runs on its own ...
    ASSERT_TRUE(PumpUntil([&] { return icon() != before; }, 5000));
    m_frame->StopBusy();
    // After StopBusy the icon is the program's own, kept as the reference.
    const HICON program = icon();
    ASSERT_NE(nullptr, program);

    // ... and each tick is one step through the twenty busy icons.
    m_frame->StartBusy();
    std::vector<HICON> seen;
    // Twenty-one ticks: twenty different icons, then the twenty-first tick wraps back to the
    // first.
    for (int tick = 0; tick < 21; ++tick) {
        SendMessageW(m_frame->Hwnd(), WM_TIMER, CMainFrame::kBusyTimerId, 0);
        seen.push_back(icon());
    }
    // All twenty icons of one cycle differ from each other.
    for (int i = 0; i < 20; ++i)
        for (int j = i + 1; j < 20; ++j)
            EXPECT_NE(seen[i], seen[j]) << i << " " << j;
    EXPECT_EQ(seen[0], seen[20]);
    // The program icon never appears among the busy icons.
    EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), program));
    m_frame->StopBusy();
    EXPECT_EQ(program, icon());
    // A new run starts at the first step again.
    m_frame->StartBusy();
    // One tick after a new StartBusy shows the first busy icon again, so StartBusy resets the
    // step.
    SendMessageW(m_frame->Hwnd(), WM_TIMER, CMainFrame::kBusyTimerId, 0);
    EXPECT_EQ(seen[0], icon());
    m_frame->StopBusy();
}

TEST_F(SearchesTest, ASearchIsBusyWhileTheServiceHoldsItsAnswerThenShowsTheResult)
{
    CTestServer service;
    UseService(service);
    // The catalogue marks one product as having an update, and it matches the listed program's
    // name.
    ASSERT_TRUE(service.SetCatalogue("\"messages\": [], \"products\": {\"AT&T Tool\": {\"ProductId\": 4711, "
                                     "\"IsUpdateAvailable\": true, \"LastVersion\": \"2.0\"}}"));
    // The first search waits at the gate; a second one would wait for ever.
    ASSERT_TRUE(
        service.QueueAnswers("GetLastServerUpdate", "[" + HeldAnswer("first") + ", " + HeldAnswer("never") + "]"));
    AddProgram(L"Tool", L"AT&T Tool");
    AddProgram(L"Other", L"Other");
    auto lastUpdateRequests = [&] { return RequestsOf(service, "GetLastServerUpdate"); };
    // The command's button on the ribbon's shown tab.
    auto button = [&](UINT id) {
        // Searched among the ribbon's children; only a shown button with the id counts.
        std::pair<UINT, HWND> search(id, nullptr);
        EnumChildWindows(m_frame->GetRibbon().Hwnd(), MatchShownChild, reinterpret_cast<LPARAM>(&search));
        return search.second;
    };
    // Taken before the command, as the lower bound for the SET_LASTSCAN time written at the end.
    const int64_t started = _time64(nullptr);

    Command(ID_SEARCH_UPDATES);
    EXPECT_TRUE(m_frame->IsBusy());
    // The request has reached the service and is held at gate "first".
    ASSERT_TRUE(PumpUntil([&] { return lastUpdateRequests() == 1; }));
    // During a search Rescan answers 1: no scan runs.
    EXPECT_EQ(1, Rescan());
    // Brings the buttons in line with the busy state before their enabled state is checked.
    m_frame->UpdateCommandUI();
    ASSERT_NE(nullptr, button(ID_STOP));
    EXPECT_TRUE(IsWindowEnabled(button(ID_STOP)));
    EXPECT_FALSE(IsWindowEnabled(button(ID_SEARCH_UPDATES)));
    // Auto-update coming due during the search must not start a second one. The request count
    // after the result shows only one was made.
    PostMessageW(m_frame->Hwnd(), WM_AUTOUPDATE_DUE, 0, 0);
    Pump();

    ASSERT_TRUE(service.Control("{\"op\": \"release\", \"gate\": \"first\"}"));
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    // One normal update for the program with the window shown gives the result box.
    EXPECT_EQ(kit::ResourceChain::Format(IDS_RESULT_1_UPDATE, L"AT&T Tool"), m_boxes[0].text);
    EXPECT_EQ(kit::ResourceChain::String(IDS_PRODUCT_NAME), m_boxes[0].caption);
    // The status bar counts the two installed programs.
    EXPECT_EQ(kit::ResourceChain::Format(IDS_STATUS_INSTALLED, 2), m_frame->GetStatusBar().Text());
    int64_t lastScan = 0;
    ASSERT_TRUE(ReadTime(SET_LASTSCAN, lastScan));
    EXPECT_GE(lastScan, started);
    EXPECT_FALSE(m_frame->IsBusy());
    Pump();
    // Once the search has ended, Rescan scans again.
    EXPECT_EQ(0, Rescan());
    EXPECT_EQ(1u, lastUpdateRequests());
    EXPECT_EQ(1u, m_boxes.size());
    // The search thread ends within ten seconds.
    EXPECT_TRUE(CServerUpdate::Join(10000));
}

TEST_F(SearchesTest, StopEndsWhicheverJobHoldsTheBusyState)
{
    CTestServer service;
    UseService(service);
    ASSERT_TRUE(service.QueueAnswers("GetLastServerUpdate", "[" + HeldAnswer("search") + "]"));
    ASSERT_TRUE(service.QueueAnswers("GetMessagesV2", "[" + HeldAnswer("news", kNoMessagesAnswer) + "]"));
    // An orphaned entry, so the cleaner row's search has something to find.
    AddProgram(L"Gone", L"Gone", { Sz(L"UninstallString", L"\"C:\\QbTestMissing\\Gone\\unins000.exe\" /S") });
    const struct {
        const char* job;
        UINT command;
        CMainFrame::EBusyJob busy;
        const char* operation; // the request that shows the job is under way; null: none
        const char* gate;
        std::function<bool()> join; // waits for the job's thread, dispatching what it sends
    } rows[] = {
        { "search for updates", ID_SEARCH_UPDATES, CMainFrame::BUSY_SEARCH, "GetLastServerUpdate", "search",
            [] { return CServerUpdate::Join(30000); } },
        { "news refresh", ID_REFRESH_NEWS, CMainFrame::BUSY_NEWS, "GetMessagesV2", "news",
            [] { return CNewsList::JoinRefresh(30000); } },
        // Nothing is pumped before Stop: the search's end would be taken first.
        { "orphaned-entry search", ID_CLEANER_SEARCH, CMainFrame::BUSY_CLEANER, nullptr, nullptr,
            [] { return CZombieSearch::Join(30000); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.job);
        m_boxes.clear();
        Command(row.command);
        // Each command leaves its own job as the holder of the busy state.
        ASSERT_EQ(row.busy, m_frame->GetBusyJob());
        if (row.operation != nullptr) {
            // Waits until the job's request is at the service, so Stop meets a job in flight.
            ASSERT_TRUE(PumpUntil([&] { return RequestsOf(service, row.operation) == 1; }));
        }
        EXPECT_TRUE(StopEnabled());
        // Stop ends the busy state at once, without waiting for the thread.
        Command(ID_STOP);
        EXPECT_FALSE(m_frame->IsBusy());
        EXPECT_FALSE(StopEnabled());
        // The stopped job ends without its message: no result, and the frame stays idle.
        if (row.gate != nullptr) {
            // Releasing the gate lets the held request finish so the thread can end. Its answer
            // must then be dropped.
            ASSERT_TRUE(service.Control(Release(row.gate)));
        }
        ASSERT_TRUE(row.join());
        Pump();
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : Narrow(m_boxes[0].text));
        EXPECT_FALSE(m_frame->IsBusy());
    }
    // A stopped orphaned-entry search leaves room for the next one, which ends as usual.
    Command(ID_CLEANER_SEARCH);
    // A search after a stopped one runs and reports its one orphaned entry.
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    EXPECT_EQ(kit::ResourceChain::Format(IDS_CLEANER_DONE, 1), m_boxes[0].text);
    EXPECT_FALSE(m_frame->IsBusy());
}

TEST_F(SearchesTest, QuitDuringAHeldSearchEndsAtOnceAndAbandonsTheAnswer)
{
    CTestServer service;
    UseService(service);
    // Held for two minutes, beyond the call's own receive time-out of one.
    ASSERT_TRUE(service.QueueAnswers("GetLastServerUpdate", "[" + HeldAnswer("never") + "]"));
    AddProgram(L"Tool", L"Tool");
    Command(ID_SEARCH_UPDATES);
    ASSERT_TRUE(PumpUntil([&] { return RequestsOf(service, "GetLastServerUpdate") == 1; }));
    // Cleared so that the last tray notification seen is the one the quit sends.
    m_notified.clear();

    // wParam 1 asks nothing more, so the quit goes ahead at once while the search is held.
    SendMessageW(m_frame->Hwnd(), WM_QUIT_APP, 1, 0);
    // The window and the tray icon have gone, and later starts no longer come here.
    EXPECT_FALSE(m_frame->IsWindow());
    EXPECT_EQ(1, m_host.m_quitConfirmations);
    ASSERT_FALSE(m_notified.empty());
    // The last tray notification deletes the icon.
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), m_notified.back().message);
    MSG quit = {};
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // This quit posts 1 with WM_QUIT. The quit after a "Yes" to the quit question posts 0.
    EXPECT_EQ(1u, quit.wParam);
    // What the application waits for after its loop: the search has let go
    // of the held answer instead of waiting for it, and reported nothing.
    EXPECT_TRUE(ShutdownJobs(20000));
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : Narrow(m_boxes[0].text));
    // The search asked once and never again.
    EXPECT_EQ(1u, RequestsOf(service, "GetLastServerUpdate"));
}

TEST_F(SearchesTest, AStoppedOrphanedEntrySearchNeverEndsTheSearchThatFollows)
{
    CTestServer service;
    UseService(service);
    ASSERT_TRUE(service.QueueAnswers("GetLastServerUpdate", "[" + HeldAnswer("search") + "]"));
    AddProgram(L"Gone", L"Gone", { Sz(L"UninstallString", L"\"C:\\QbTestMissing\\Gone\\unins000.exe\" /S") });
    ASSERT_EQ(0, Rescan());

    // Stop ends the orphaned-entry search's busy state, and the search for updates takes it at
    // once.
    Command(ID_CLEANER_SEARCH);
    Command(ID_STOP);
    Command(ID_SEARCH_UPDATES);
    ASSERT_EQ(CMainFrame::BUSY_SEARCH, m_frame->GetBusyJob());
    // Whatever the stopped search had still to say is said by the time its thread has ended.
    ASSERT_TRUE(CZombieSearch::Join(30000));
    Pump();
    EXPECT_EQ(CMainFrame::BUSY_SEARCH, m_frame->GetBusyJob());
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : Narrow(m_boxes[0].text));
    const SCommandContext context = m_frame->MakeCommandContext();
    // While a search holds the busy state, neither search command is enabled.
    EXPECT_FALSE(DecideCommandState(ID_SEARCH_UPDATES, context).enabled);
    EXPECT_FALSE(DecideCommandState(ID_CLEANER_SEARCH, context).enabled);

    ASSERT_TRUE(service.Control(Release("search")));
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    // The box that follows is the search result, under the product name caption.
    EXPECT_EQ(kit::ResourceChain::String(IDS_PRODUCT_NAME), m_boxes[0].caption);
    EXPECT_FALSE(m_frame->IsBusy());
    EXPECT_TRUE(CServerUpdate::Join(10000));
}

TEST_F(SearchesTest, TheEndOfOneJobNeverEndsTheBusyStateOfAnother)
{
    AddProgram(L"Gone", L"Gone", { Sz(L"UninstallString", L"\"C:\\QbTestMissing\\Gone\\unins000.exe\" /S") });
    ASSERT_EQ(0, Rescan());
    SServerUpdateResult failedNews;
    failedNews.m_nStatus = SU_STATUS_NEWS_FAILED;
    SServerUpdateResult failedSearch;
    failedSearch.m_nStatus = SU_STATUS_NOT_MERGED;
    SServerUpdateResult products;
    products.m_nStatus = SU_STATUS_NOT_MERGED;
    // No new data, so this block has nothing to show.
    products.m_bNewData = FALSE;
    const struct {
        const char* message;
        std::function<void()> send;
    } rows[] = {
        { "products received", [&] { SendBlock(WM_PRODUCTS_RECEIVED, products); } },
        { "search failed", [&] { SendBlock(WM_REQUEST_FAILED, failedSearch); } },
        { "news failed", [&] { SendBlock(WM_REQUEST_FAILED, failedNews); } },
        { "news received", [&] { SendMessageW(m_frame->Hwnd(), WM_NEWS_RECEIVED, 0, 0); } },
    };
    // The orphaned-entry search holds the busy state while these arrive.
    Command(ID_CLEANER_SEARCH);
    // The orphaned-entry search holds the busy state from here.
    ASSERT_EQ(CMainFrame::BUSY_CLEANER, m_frame->GetBusyJob());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        row.send();
        // None of the other jobs' ends takes the busy state from the orphaned-entry search.
        EXPECT_EQ(CMainFrame::BUSY_CLEANER, m_frame->GetBusyJob());
    }
    // Its own end does end it.
    m_boxes.clear();
    // Its own end message brings the box and ends the busy state.
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    EXPECT_EQ(kit::ResourceChain::Format(IDS_CLEANER_DONE, 1), m_boxes[0].text);
    EXPECT_FALSE(m_frame->IsBusy());
}

TEST_F(SearchesTest, ANewsRefreshShowsWhatItFoundOrTheConnectionError)
{
    CTestServer service;
    UseService(service);
    // The start page is shown, so the refresh of its news is expected among the upper pane's
    // calls.
    m_frame->OnStartPage();
    m_upper->calls.clear();

    // The service's two news are new.
    Command(ID_REFRESH_NEWS);
    EXPECT_EQ(CMainFrame::BUSY_NEWS, m_frame->GetBusyJob());
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    EXPECT_EQ(kit::ResourceChain::Format(IDS_RESULT_N_NEWS, 2), m_boxes[0].text);
    EXPECT_EQ(kit::ResourceChain::String(IDS_PRODUCT_NAME), m_boxes[0].caption);
    EXPECT_FALSE(m_frame->IsBusy());
    EXPECT_EQ(std::vector<std::wstring> { L"refresh start" }, m_upper->calls);
    std::wstring title;
    std::wstring address;
    // News id 1 is the first of the two, with its title and address.
    ASSERT_TRUE(m_doc->FindNews(1, title, address));
    EXPECT_EQ(L"First news", title);
    EXPECT_EQ(L"http://127.0.0.1/ext/1", address);

    // The same news again: nothing new.
    m_boxes.clear();
    // The same news again gives "no news".
    Command(ID_REFRESH_NEWS);
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    EXPECT_EQ(kit::ResourceChain::String(IDS_RESULT_NO_NEWS), m_boxes[0].text);

    // A refresh that fails (on the backup host too): the connection error,
    // recorded, and the frame is idle again.
    m_boxes.clear();
    // Deleted so the read after the failure proves it was written again.
    CQlbRegistryManager().DeleteValue(SET_LASTFAILURE);
    // The fault repeats, so the backup host fails too.
    ASSERT_TRUE(service.QueueAnswers("GetMessagesV2",
        "[{\"fault\": {\"code\": \"soap:Server\", \"string\": \"The service is down.\"}, \"repeat\": true}]"));
    Command(ID_REFRESH_NEWS);
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    EXPECT_EQ(kit::ResourceChain::String(IDS_CONNECTION_ERROR), m_boxes[0].text);
    EXPECT_EQ(kit::ResourceChain::String(IDS_CONNECTION_ERROR_CAPTION), m_boxes[0].caption);
    EXPECT_FALSE(m_frame->IsBusy());
    int64_t failure = 0;
    EXPECT_TRUE(ReadTime(SET_LASTFAILURE, failure));

    // Without the client's texts nothing can be asked: the refresh ends at
    // once with its failure, not when the user presses Stop.
    m_boxes.clear();
    // The count before shows that the refresh without texts sends nothing more.
    const size_t asked = RequestsOf(service, "GetMessagesV2");
    SetAppRequestTexts(nullptr);
    Command(ID_REFRESH_NEWS);
    // Five seconds is the limit, so the refresh must end by itself and not wait for a Stop.
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }, 5000));
    EXPECT_EQ(kit::ResourceChain::String(IDS_CONNECTION_ERROR), m_boxes[0].text);
    EXPECT_FALSE(m_frame->IsBusy());
    EXPECT_EQ(asked, RequestsOf(service, "GetMessagesV2"));
    EXPECT_TRUE(CNewsList::JoinRefresh(10000));
}

TEST_F(SearchesTest, APriceReachesTheDetailsPageOnlyWhileItsProgramIsSelected)
{
    CTestServer service;
    UseService(service);
    // The catalogue has a price for product id 7 only.
    ASSERT_TRUE(service.SetCatalogue("\"prices\": {\"7\": \"12,50 EUR\"}"));
    // The selection is Tool, so only a price asked for Tool may reach the details page.
    m_upper->selected.reset(new CSoftwareItem);
    m_upper->selected->SetRegKey(L"Tool");

    m_frame->GetPrice(L"Tool", 7);
    ASSERT_TRUE(PumpUntil([&] { return !m_lower->calls.empty(); }));
    // The lower pane gets "price", the id and the IDS_PAGE_PRICE_FROM text with the price filled
    // in.
    EXPECT_EQ(std::vector<std::wstring> { L"price 7 " + kit::ResourceChain::Format(IDS_PAGE_PRICE_FROM, L"12,50 EUR") },
        m_lower->calls);

    // The answer for a program that is not selected goes nowhere.
    m_lower->calls.clear();
    m_frame->GetPrice(L"Other", 8);
    // Waits for every look-up to end, then pumps its answer. Nothing reaches the lower pane for
    // Other.
    ASSERT_TRUE(CPriceList::JoinAll(30000));
    Pump();
    EXPECT_TRUE(m_lower->calls.empty());

    // A look-up that fails (on the backup host too) leaves the price empty.
    ASSERT_TRUE(service.QueueAnswers(
        "GetPrices", "[{\"fault\": {\"code\": \"soap:Server\", \"string\": \"No prices today.\"}, \"repeat\": true}]"));
    // A failed look-up still reaches the lower pane, with an empty price text after the id.
    m_frame->GetPrice(L"Tool", 9);
    ASSERT_TRUE(PumpUntil([&] { return !m_lower->calls.empty(); }));
    EXPECT_EQ(std::vector<std::wstring> { L"price 9 " }, m_lower->calls);
    EXPECT_TRUE(CPriceList::JoinAll(10000));
}

TEST_F(SearchesTest, ExitWhileTheSelfUpdateQuestionIsOpenDismissesItOnlyWhenTheProgramEnds)
{
    // The question, owned by the main window, on a thread of its own as the check shows it.
    const HWND frame = m_frame->Hwnd();
    std::atomic<bool> answered { false };
    // The question runs on a thread of its own, and answered is set when it returns.
    std::thread check([&] {
        AskWithSelfUpdateDialog(frame);
        answered = true;
    });
    HWND question = nullptr;
    // If the question never shows, any open one is dismissed and the thread joined before failing.
    // Destroying a std::thread that can still be joined ends the process.
    if (!PumpUntil([&] { return (question = e2e::FindDialog(GetCurrentProcessId(), IDD_SELFUPDATE, 0)) != nullptr; })) {
        CSelfUpdateDlg::DismissOpen();
        check.join();
        FAIL() << "the self-update question did not show";
    }

    // "No" to the quit question: the program runs on, and so does the self-update question.
    EXPECT_TRUE(AnswerDialogDuring(IDD_QUIT, IDNO, [&] { SendMessageW(frame, WM_QUIT_APP, 0, 0); }));
    EXPECT_TRUE(m_frame->IsWindow());
    EXPECT_TRUE(IsWindow(question));
    EXPECT_FALSE(answered);

    // "Yes": the program ends, and the question with it.
    EXPECT_TRUE(AnswerDialogDuring(IDD_QUIT, IDYES, [&] { SendMessageW(frame, WM_QUIT_APP, 0, 0); }));
    EXPECT_FALSE(m_frame->IsWindow());
    // The join returns only after the question's thread has ended.
    check.join();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(IsWindow(question));
    MSG quit = {};
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // After the question is answered "Yes", WM_QUIT carries 0.
    EXPECT_EQ(0u, quit.wParam);
}

TEST_F(SearchesTest, APageChosenBeforeTheStartUpScanEndsStaysWithItsTab)
{
    AddProgram(L"Tool", L"Tool");
    ASSERT_TRUE(CQlbRegistryManager().WriteDword(SET_NOWELCOME, 1));
    const struct {
        const char* chosen;
        int tab; // -1: none chosen
        int page;
        int shownTab;
    } rows[] = {
        { "nothing", -1, PAGE_START, TAB_START },
        { "the Programs tab", TAB_PROGRAMS, PAGE_PROGRAMS, TAB_PROGRAMS },
        { "the Cleaner tab", TAB_CLEANER, PAGE_CLEANER, TAB_CLEANER },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        CreateFrame();
        // A tab clicked before the step after the start decides the page it leaves shown.
        if (row.tab >= 0)
            ClickTab(row.tab);
        // SET_NOWELCOME keeps the welcome dialog away in every row.
        EXPECT_FALSE(AfterStart({}));
        EXPECT_EQ(row.page, m_frame->GetCurrentPage());
        EXPECT_EQ(row.shownTab, m_frame->GetRibbon().GetSelectedTab());
    }
}
