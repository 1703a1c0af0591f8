// What pages and views ask of the frame: links, readme files, ratings, news,
// the time of the last search, the way to an update, the submit form, notes,
// include checks, edit commands and the refresh after the tray.
#include "ActionsFixture.h"

#include <process.h>

#include <functional>

#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"
#include "inventory/jobs/RatingQueue.h"
#include "inventory/store/QlbRegistryManager.h"
#include "kit/app/ResourceChain.h"

namespace {

// Thread starter that never starts a thread and returns a null handle. Installed in the rating
// queue, it keeps every upload pending so the test can read the queued ratings instead of racing
// an upload thread.
HANDLE FailingStarter(unsigned(__stdcall*)(void*), void*) { return nullptr; }

// Starter that does run the procedure on a new thread. It is put back into the rating queue once
// the pending ratings have been taken, so tests that follow get real uploads again.
HANDLE RealStarter(unsigned(__stdcall* proc)(void*), void* context)
{
    // _beginthreadex needs somewhere to write the thread id, which nothing here reads. Its result
    // of zero on failure becomes a null HANDLE.
    unsigned id = 0;
    return reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, proc, context, 0, &id));
}

// Reads one DWORD value from a program's product key under HKEY_CURRENT_USER, named by the
// program's registry key below REG_KEY_PRODUCTS.
DWORD StoredRating(const std::wstring& key, const wchar_t* name)
{
    CRegKey product;
    // Starts at 0xFFFFFFFF so that a product key that cannot be opened reads back as that value.
    // The last check of the rating test expects it for a key that finds no program.
    DWORD value = 0xFFFFFFFF;
    if (product.Open(HKEY_CURRENT_USER, std::wstring(REG_KEY_PRODUCTS) + L"\\" + key, KEY_READ) == ERROR_SUCCESS)
        product.QueryDword(name, value);
    return value;
}

} // namespace

// Only http and https addresses that have something after "//" are opened, whatever the case of
// the scheme. File URLs, plain and network paths, script, ftp, a bare scheme and the empty string
// all return FALSE and start nothing.
TEST_F(ActionsTest, OpenUrlOpensOnlyWebAddresses)
{
    const struct {
        std::wstring address;
        BOOL opened;
    } rows[] = {
        { L"http://127.0.0.1/info", TRUE },
        { L"HTTPS://127.0.0.1/buy?x=1", TRUE },
        { L"file:///C:/Windows/notepad.exe", FALSE },
        { L"C:\\Windows\\notepad.exe", FALSE },
        { L"\\\\server\\share\\setup.exe", FALSE },
        { L"javascript:alert(1)", FALSE },
        { L"ftp://127.0.0.1/x", FALSE },
        { L"http://", FALSE },
        { L"", FALSE },
    };
    // Each row starts from an empty record of starts, so the size check counts only the start this
    // row caused.
    for (const auto& row : rows) {
        // gtest messages are narrow, so the address is narrowed one character at a time. That is
        // enough for these rows, which are all ASCII.
        SCOPED_TRACE(testing::Message() << std::string(row.address.begin(), row.address.end()));
        m_starts.clear();
        EXPECT_EQ(row.opened, m_frame->OpenURL(row.address));
        // ASSERT ends the test before m_starts[0] is read when no start was recorded.
        ASSERT_EQ(row.opened ? 1u : 0u, m_starts.size());
        if (row.opened) {
            EXPECT_EQ(L"open", m_starts[0].verb);
            EXPECT_EQ(row.address, m_starts[0].file);
        }
    }
    // A failing start is a failure.
    m_shellError = ERROR_ACCESS_DENIED;
    // The address is one the table accepts, so only the start that now fails with
    // ERROR_ACCESS_DENIED can make OpenURL return FALSE.
    EXPECT_FALSE(m_frame->OpenURL(L"http://127.0.0.1/info"));
}

TEST_F(ActionsTest, OpenReadmeOpensWebAddressesAndRunsOnlyAProgramsOwnReadme)
{
    // The space in the file name checks that a readme path containing a space is started whole.
    const std::wstring document = m_folder.File(L"read me.txt");
    const std::wstring plain = m_folder.File(L"notes.txt");
    ASSERT_TRUE(m_folder.WriteFile(L"read me.txt", "r"));
    ASSERT_TRUE(m_folder.WriteFile(L"notes.txt", "n"));
    const std::wstring gone = L"C:\\QbTestMissing\\readme.txt";
    AddProgram(L"Doc", L"Doc", { Sz(L"Readme", L"file://" + document, REG_EXPAND_SZ) });
    AddProgram(L"Plain", L"Plain", { Sz(L"Readme", plain, REG_EXPAND_SZ) });
    AddProgram(L"Gone", L"Gone", { Sz(L"Readme", gone, REG_EXPAND_SZ) });
    // Rescan returns 0 when the scan ran. Only after it can the programs be found by key.
    ASSERT_EQ(0, Rescan());
    ASSERT_NE(nullptr, m_doc->FindItemByKey(L"Doc"));
    ASSERT_EQ(L"file://" + document, m_doc->FindItemByKey(L"Doc")->GetReadme());

    const struct {
        std::wstring text;
        std::wstring started; // empty: nothing started
        UINT box; // 0: none
    } rows[] = {
        { L"file://" + document, document, 0 },
        { plain, plain, 0 },
        { L"http://127.0.0.1/readme", L"http://127.0.0.1/readme", 0 },
        { L"https://127.0.0.1/readme", L"https://127.0.0.1/readme", 0 },
        // What no program names as its readme is not run.
        { m_folder.File(L"read me.txt"), L"", 0 },
        { L"C:\\Windows\\notepad.exe", L"", 0 },
        { gone, L"", IDS_README_NOT_FOUND },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.text.begin(), row.text.end()));
        m_starts.clear();
        m_boxes.clear();
        // OpenReadme returns nothing. Its effect is seen only in the recorded starts and message
        // boxes, which are cleared before each row.
        m_frame->OpenReadme(row.text);
        ASSERT_EQ(row.started.empty() ? 0u : 1u, m_starts.size());
        if (!row.started.empty()) {
            EXPECT_EQ(row.started, m_starts[0].file);
            EXPECT_EQ(L"open", m_starts[0].verb);
        }
        // Only a readme that a program names but which is missing on disk gives a box. Its text
        // and caption both come from the resource chain.
        ASSERT_EQ(row.box == 0 ? 0u : 1u, m_boxes.size());
        if (row.box != 0) {
            EXPECT_EQ(kit::ResourceChain::String(row.box), m_boxes[0].text);
            EXPECT_EQ(kit::ResourceChain::String(IDS_MODE_README), m_boxes[0].caption);
        }
    }
}

TEST_F(ActionsTest, RatingsAreStoredByProductIdAndOnlyKnownOnesQueued)
{
    AddProgram(L"Known", L"Known");
    AddProgram(L"Local", L"Local");
    ASSERT_EQ(0, Rescan());
    // Only Known gets a product id. Local keeps the default, and that difference decides where
    // each rating is stored and whether it is queued.
    m_doc->FindItemByKey(L"Known")->m_nProductId = 7;
    // The upper pane's selection is a separate item from the document's, so the test can check
    // that both are updated.
    m_upper->selected.reset(new CSoftwareItem);
    m_upper->selected->SetRegKey(L"Known");
    m_upper->selected->m_nProductId = 7;
    // The uploads stay queued: their thread does not start.
    CRatingQueue::SetThreadStarterForTests(FailingStarter);

    // For a program with no product id, the rating goes to UserRatingLoc and m_nUserRatingLoc, and
    // nothing is queued for upload.
    m_frame->ChangeRating(L"Local", 0, 4, true);
    EXPECT_EQ(4u, StoredRating(L"Local", L"UserRatingLoc"));
    EXPECT_EQ(4, m_doc->FindItemByKey(L"Local")->m_nUserRatingLoc);
    ASSERT_NE(nullptr, m_frame->GetRatingQueue());
    EXPECT_TRUE(m_frame->GetRatingQueue()->GetPending().empty());
    // The lower pane shows only the selected program, which is Known, so a rating of Local leaves
    // it untouched.
    EXPECT_TRUE(m_lower->calls.empty()); // not the selected program

    // Known has product id 7 and is selected. The rating 5 reaches the UserRating value, the
    // document item and the selection, and the lower pane gets "rating 5".
    m_frame->ChangeRating(L"Known", 2, 5, true);
    EXPECT_EQ(5u, StoredRating(L"Known", L"UserRating"));
    EXPECT_EQ(5, m_doc->FindItemByKey(L"Known")->m_nUserRating);
    EXPECT_EQ(5, m_upper->selected->m_nUserRating);
    EXPECT_EQ(std::vector<std::wstring> { L"rating 5" }, m_lower->calls);

    // From a page: no details update, the list shows it.
    m_upper->calls.clear();
    // The page's path sets rating 3. It updates the selection and refreshes the list ("refresh 0")
    // but sends no further call to the lower pane, which still shows only the earlier "rating 5".
    m_frame->RatingChange(L"Known", 5, 3);
    EXPECT_EQ(3, m_upper->selected->m_nUserRating);
    EXPECT_EQ(std::vector<std::wstring> { L"rating 5" }, m_lower->calls);
    EXPECT_EQ(std::vector<std::wstring> { L"refresh 0" }, m_upper->calls);
    // The reference is to the queue's own list. The real starter is restored before any ASSERT can
    // end the test, so a failure here cannot leave the failing starter installed for later tests.
    const std::vector<SRatingChange>& pending = m_frame->GetRatingQueue()->GetPending();
    CRatingQueue::SetThreadStarterForTests(RealStarter);
    // Two entries in call order, one from ChangeRating and one from RatingChange, both for product
    // 7. Local's rating added none. The first keeps previous 2 and current 5.
    ASSERT_EQ(2u, pending.size());
    EXPECT_EQ(7, pending[0].m_nProductId);
    EXPECT_EQ(2, pending[0].m_nPreviousRating);
    EXPECT_EQ(5, pending[0].m_nCurrentRating);
    EXPECT_EQ(3, pending[1].m_nCurrentRating);

    // A key that finds nothing stores nothing.
    m_frame->ChangeRating(L"Nobody", 0, 2, true);
    // No product key exists for Nobody, so StoredRating returns its starting value.
    EXPECT_EQ(0xFFFFFFFFu, StoredRating(L"Nobody", L"UserRatingLoc"));
}

TEST_F(ActionsTest, NewsLastScanAndScriptCommandsByKey)
{
    // Ids that match no news, negative or unknown, make OpenNews return false.
    EXPECT_FALSE(m_frame->OpenNews(-1));
    EXPECT_FALSE(m_frame->OpenNews(4711));
    // Id 0 finds no news here either, so ShowNews starts nothing.
    m_frame->ShowNews(0);
    EXPECT_TRUE(m_starts.empty());

    std::wstring text = L"unchanged";
    // With no SET_LASTSCAN stored, GetLastScanTime fails and leaves the output text as it was.
    EXPECT_FALSE(m_frame->GetLastScanTime(text));
    EXPECT_EQ(L"unchanged", text);
    // The last scan is stored as a raw 64-bit time value in binary form.
    const int64_t scan = 1700000000;
    ASSERT_TRUE(CQlbRegistryManager().WriteBinary(SET_LASTSCAN, &scan, sizeof(scan)));
    ASSERT_TRUE(m_frame->GetLastScanTime(text));
    // The expected text is built the same way, with %c in local time, so the check holds in any
    // locale and time zone.
    const __time64_t time = scan;
    wchar_t expected[128] = {};
    wcsftime(expected, 128, L"%c", _localtime64(&time));
    EXPECT_EQ(expected, text);

    // The page's Uninstall runs the stored command even where the list would offer none.
    const std::wstring uninstaller = m_folder.File(L"unins000.exe");
    ASSERT_TRUE(m_folder.WriteFile(L"unins000.exe", "x"));
    // NoRemove set to 1 marks the entry as one the list would not offer to remove. The page's
    // Uninstall still starts the stored command, split into the program path and its parameter
    // "/S".
    AddProgram(L"Locked", L"Locked", { Sz(L"UninstallString", uninstaller + L" /S"), Dword(L"NoRemove", 1) });
    ASSERT_EQ(0, Rescan());
    m_upper->calls.clear();
    m_frame->Uninstall(L"Locked");
    ASSERT_EQ(1u, m_starts.size());
    EXPECT_EQ(uninstaller, m_starts[0].file);
    EXPECT_EQ(L"/S", m_starts[0].parameters);
    // The upper pane is asked to remember the program's neighbour, and records nothing else.
    EXPECT_EQ(std::vector<std::wstring> { L"remember neighbour" }, m_upper->calls);
    // Repair with a key that finds nothing starts nothing, so the count stays at the one start
    // from Uninstall.
    m_frame->Repair(L"Nobody");
    EXPECT_EQ(1u, m_starts.size());
}

TEST_F(ActionsTest, AScheduleThatCannotBeReadBackIsReported)
{
    CQlbRegistryManager store;
    // A complete schedule: the active flag, the other numbers at zero and a time string. The
    // string's size includes its terminating null.
    ASSERT_TRUE(store.WriteDword(SET_UPDATEACTIVE, 1));
    for (const wchar_t* name : { SET_CHOICE, SET_DAY, SET_WEEKCOUNT, SET_WEEKDAY, SET_PERIOD })
        ASSERT_TRUE(store.WriteDword(name, 0));
    const std::wstring time = L"1830";
    ASSERT_TRUE(store.WriteString(SET_TIME, time, static_cast<DWORD>((time.size() + 1) * sizeof(wchar_t))));
    // A schedule that reads back whole reloads without any box.
    m_frame->ReloadAutoUpdateSettings();
    EXPECT_TRUE(m_boxes.empty());

    // Removing only the time leaves the schedule unreadable. The next reload reports it in exactly
    // one box.
    store.DeleteValue(SET_TIME);
    m_frame->ReloadAutoUpdateSettings();
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ(kit::ResourceChain::String(IDS_SETTINGS_READ_FAILED), m_boxes[0].text);
    EXPECT_EQ(kit::ResourceChain::String(IDS_AUTOUPDATE_CAPTION), m_boxes[0].caption);
}

TEST_F(ActionsTest, GotoUpdateShowsTheInstalledProgramsAndSelectsTheProgram)
{
    const struct {
        const char* from;
        std::function<void()> go;
    } rows[] = {
        { "the start page", [&] { m_frame->OnStartPage(); } },
        { "the cleaner page", [&] { m_frame->OnCleanerTab(); } },
        { "the installed programs", [&] { m_frame->OnPrograms(); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from);
        // Each row first switches to its page, so GotoUpdate is checked from every page it can be
        // called on.
        row.go();
        m_upper->calls.clear();
        // Whatever the page before, the programs page and tab end up shown, with splitter row 1
        // visible. The upper pane is asked to select product id 4711 and nothing else.
        m_frame->GotoUpdate(4711);
        EXPECT_EQ(PAGE_PROGRAMS, m_frame->GetCurrentPage());
        EXPECT_EQ(TAB_PROGRAMS, m_frame->GetRibbon().GetSelectedTab());
        EXPECT_TRUE(m_frame->GetSplitter().IsRowShown(1));
        EXPECT_EQ(std::vector<std::wstring> { L"select id 4711" }, m_upper->calls);
    }
}

TEST_F(ActionsTest, TheSubmitFormOpensAndClosesByKey)
{
    AddProgram(L"Tool", L"Tool & Co", { Sz(L"Publisher", L"Maker") });
    ASSERT_EQ(0, Rescan());
    const CSoftwareItem* tool = m_doc->FindItemByKey(L"Tool");
    ASSERT_NE(nullptr, tool);
    // The item builds the submit address. The test checks only that it starts with kSubmitFormUrl,
    // then that OpenUpdateSend opens exactly that address.
    const std::wstring form = tool->GetSubmitUrl();
    ASSERT_EQ(0u, form.find(kSubmitFormUrl));

    m_frame->OpenUpdateSend(L"Tool");
    // Nobody finds no item, so it adds no start.
    m_frame->OpenUpdateSend(L"Nobody");
    EXPECT_EQ(std::vector<std::wstring> { form }, StartedFiles());
    ASSERT_EQ(1u, m_starts.size());
    EXPECT_EQ(L"open", m_starts[0].verb);

    // Only a form tab that is open is closed.
    m_lower->formTabs = { L"Tool" };
    // Other names no open form tab, so nothing is removed. The first close of Tool removes its
    // tab, and the second finds none and records nothing.
    m_frame->CloseUpdateSend(L"Other");
    m_frame->CloseUpdateSend(L"Tool");
    m_frame->CloseUpdateSend(L"Tool");
    EXPECT_EQ(std::vector<std::wstring> { L"remove tab Tool" }, m_lower->calls);
    EXPECT_TRUE(m_lower->formTabs.empty());
}

TEST_F(ActionsTest, SaveNotesKeepsTheNotesOfTheProgramInTheProductCache)
{
    AddProgram(L"Tool", L"Tool");
    ASSERT_EQ(0, Rescan());
    // Reads the Notes string of a product key. It returns false when the key or the value is
    // missing.
    auto storedNotes = [](const std::wstring& key, std::wstring& notes) {
        CRegKey product;
        return product.Open(HKEY_CURRENT_USER, std::wstring(REG_KEY_PRODUCTS) + L"\\" + key, KEY_READ) == ERROR_SUCCESS
            && product.QueryString(L"Notes", notes) == ERROR_SUCCESS;
    };
    // The CRLF line break is kept as given, both in the item and in the store.
    m_frame->SaveNotes(L"Tool", L"Licence until 2031\r\nkey in the safe");
    EXPECT_EQ(L"Licence until 2031\r\nkey in the safe", m_doc->FindItemByKey(L"Tool")->GetNotes());
    std::wstring notes;
    ASSERT_TRUE(storedNotes(L"Tool", notes));
    EXPECT_EQ(L"Licence until 2031\r\nkey in the safe", notes);

    // Emptied notes leave nothing stored; a key that finds nothing stores nothing.
    m_frame->SaveNotes(L"Tool", L"");
    EXPECT_TRUE(m_doc->FindItemByKey(L"Tool")->GetNotes().empty());
    // Emptied notes remove the value instead of storing an empty string. If anything was read, the
    // streamed text shows what.
    EXPECT_FALSE(storedNotes(L"Tool", notes)) << notes;
    m_frame->SaveNotes(L"Nobody", L"text");
    EXPECT_FALSE(storedNotes(L"Nobody", notes)) << notes;
}

TEST_F(ActionsTest, IncludeChecksAndEditCommandsReachTheirPanes)
{
    m_frame->RefreshIncludeCheck(L"Tool", true);
    m_frame->RefreshIncludeCheck(L"Other", false);
    // Each include check reaches the upper pane as "sync", the key and 1 or 0, in call order.
    EXPECT_EQ((std::vector<std::wstring> { L"sync Tool 1", L"sync Other 0" }), m_upper->calls);

    // Copy, cut and paste of the list go to the view of the lower pane's selected tab.
    class CCommandRecorder : public kit::View {
    public:
        // Command ids from WM_COMMAND, low word only.
        std::vector<UINT> commands;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_COMMAND)
                commands.push_back(LOWORD(wParam));
            // Every message, commands included, is passed on, so the recorder still behaves as an
            // ordinary view window.
            return kit::View::WindowProc(message, wParam, lParam);
        }
    } tabView;
    // With no active tab view in the lower pane, forwarding does nothing and records nothing.
    m_frame->ForwardEditCommand(ID_EDIT_COPY); // no tab view: nothing
    ASSERT_TRUE(tabView.CreateView(m_frame->Hwnd(), RECT { 0, 0, 10, 10 }, 0x7F00, nullptr));
    // From here the lower pane reports the recorder as its selected tab's view.
    m_lower->activeTabView = tabView.Hwnd();
    for (UINT id : { ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE })
        m_frame->ForwardEditCommand(id);
    EXPECT_EQ((std::vector<UINT> { ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE }), tabView.commands);
    // Reset so the lower pane does not keep the handle of tabView, which is destroyed at the end
    // of this scope.
    m_lower->activeTabView = nullptr;
}

TEST_F(ActionsTest, RefreshProgramViewsRefillsTheListAndTheStartPageWhereItBelongs)
{
    // With no page shown yet, the refresh brings up the start page. The start page also gets
    // "refresh start", and the other pages get only the list refresh.
    const struct {
        const char* page;
        std::function<void()> go;
        int shown;
        std::vector<std::wstring> calls;
    } rows[] = {
        { "no page yet", [] {}, PAGE_START, { L"refresh 1", L"refresh start" } },
        { "the start page", [&] { m_frame->OnStartPage(); }, PAGE_START, { L"refresh 1", L"refresh start" } },
        { "the installed programs", [&] { m_frame->OnPrograms(); }, PAGE_PROGRAMS, { L"refresh 1" } },
        { "the cleaner page", [&] { m_frame->OnCleanerTab(); }, PAGE_CLEANER, { L"refresh 1" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        row.go();
        m_upper->calls.clear();
        m_frame->RefreshProgramViews();
        EXPECT_EQ(row.shown, m_frame->GetCurrentPage());
        EXPECT_EQ(row.calls, m_upper->calls);
        // The expected tab follows from the shown page: the start page gives TAB_START, the
        // programs page gives TAB_PROGRAMS, and anything else, here only the cleaner page, gives
        // TAB_CLEANER.
        EXPECT_EQ(row.shown == PAGE_START    ? TAB_START
                : row.shown == PAGE_PROGRAMS ? TAB_PROGRAMS
                                             : TAB_CLEANER,
            m_frame->GetRibbon().GetSelectedTab());
    }
}
