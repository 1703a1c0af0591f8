// The frame with a 2 x 1 splitter of views, driven by sent messages.
#include "kit/frame/FrameWnd.h"

#include "kit/app/App.h"
#include "kit/app/Dpi.h"
#include "kit/app/MessageLoop.h"
#include "kit/frame/Document.h"
#include "kit/frame/SplitterWnd.h"

#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each handler below claims its own subset of these ids, so the prefix a test finds in g_runs
// shows which target of the route ran the command.
enum : UINT {
    kCmdView = 500, // the view handles it
    kCmdShared = 501, // view, frame and application handle it
    kCmdFrame = 502, // the frame handles it, checked
    kCmdApp = 503, // the application handles it
    kCmdDisabled = 504, // the view handles it but answers disabled
    kCmdUnanswered = 505 // the application runs it, nobody answers its state
};
// TestFrame answers this message with 1 and does not pass it to FrameWnd; the refresh test uses it
// to show that surfaces are still refreshed after a private message.
const UINT kWmPrivate = WM_USER + 20;
const UINT kWmQuitWith = WM_USER + 21; // ends the program with wParam as exit code

// A global, because the view, the frame and the application are separate objects that all write
// here; each test clears it before it checks.
std::vector<std::string> g_runs; // "view 500", "frame 501", ...

// The "who id" text must match what the tests build, for example "frame 502".
void Ran(const char* who, UINT id) { g_runs.push_back(std::string(who) + " " + std::to_string(id)); }

// Claims kCmdView, kCmdShared and kCmdDisabled for both running and state. For kCmdDisabled it
// returns true with the command disabled, so the route stops at the view with a disabled answer
// and the command is never run.
class TestView : public kit::View {
public:
    // The creation test expects exactly one call for each pane.
    int initialUpdates = 0;
    void OnInitialUpdate() override { ++initialUpdates; }
    bool OnCommand(UINT id) override
    {
        // Returning false passes the id on to the next target of the route.
        if (id != kCmdView && id != kCmdShared && id != kCmdDisabled)
            return false;
        Ran("view", id);
        return true;
    }
    bool OnUpdateCommand(kit::CmdState& state) override
    {
        if (state.id != kCmdView && state.id != kCmdShared && state.id != kCmdDisabled)
            return false;
        // Of the three ids it answers, only kCmdDisabled is reported disabled.
        state.Enable(state.id != kCmdDisabled);
        return true;
    }
};

// A frame with a status bar, one top bar and a static 2 x 1 splitter. It also records the active
// window and the focus at the moment it is shown.
class TestFrame : public kit::FrameWnd {
public:
    kit::SplitterWnd splitter;
    // A 30-pixel-high child; the layout test expects the splitter to start at y = 30, just below
    // it.
    HWND topBar = nullptr;
    // The input state as the frame was about to become visible.
    bool activeAtShow = false;
    HWND focusAtShow = nullptr;

protected:
    int OnCreate(const CREATESTRUCTW& create) override
    {
        // Any failure returns -1, which fails creation. The status bar is made here so the layout
        // can take its height off the bottom.
        if (FrameWnd::OnCreate(create) == -1 || !GetStatusBar().Create(Hwnd()))
            return -1;
        topBar = ::CreateWindowExW(
            0, L"STATIC", L"bar", WS_CHILD | WS_VISIBLE, 0, 0, 100, 30, Hwnd(), nullptr, nullptr, nullptr);
        // Hands the bar to the frame's layout, which puts the client window below it.
        AddTopBar(topBar);
        return 0;
    }
    // The splitter becomes the client window, and each row gets a view from the context's factory
    // on the context's document. Because of the &&, the second row is not made if the first fails;
    // either failure returns false.
    bool OnCreateClient(const CREATESTRUCTW&, const CreateContext& context) override
    {
        if (!splitter.CreateStatic(Hwnd(), 2, 1))
            return false;
        SetClientWindow(splitter.Hwnd());
        return splitter.CreateView(0, 0, context.viewFactory, SIZE { 100, 100 }, context.document)
            && splitter.CreateView(1, 0, context.viewFactory, SIZE { 100, 100 }, context.document);
    }
    // Every other id goes to FrameWnd::OnCommand. No handler in this file claims
    // kit::kIdCmdViewStatusBar or kit::kIdCmdAppExit, and the tests still expect both to work.
    bool OnCommand(UINT id) override
    {
        if (id != kCmdShared && id != kCmdFrame)
            return FrameWnd::OnCommand(id);
        Ran("frame", id);
        return true;
    }
    bool OnUpdateCommand(kit::CmdState& state) override
    {
        if (state.id != kCmdShared && state.id != kCmdFrame)
            return FrameWnd::OnUpdateCommand(state);
        // Only sets the check, so kCmdFrame comes out checked and kCmdShared unchecked; the menu
        // test expects kCmdFrame both enabled and checked.
        state.SetCheck(state.id == kCmdFrame);
        return true;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A nonzero wParam means the window is being shown, not hidden. The state is captured
        // before the base class handles the message.
        if (message == WM_SHOWWINDOW && wParam) {
            activeAtShow = ::GetActiveWindow() == Hwnd() && ::GetForegroundWindow() == Hwnd();
            focusAtShow = ::GetFocus();
        }
        // Because this returns before FrameWnd::WindowProc, the refresh test's second update must
        // come from outside this procedure.
        if (message == kWmPrivate)
            return 1;
        // The window is destroyed first, then WM_QUIT is posted with wParam as its exit code;
        // LifeApp sends 3 and expects ExitInstance to receive 3.
        if (message == kWmQuitWith) {
            Destroy();
            ::PostQuitMessage(static_cast<int>(wParam));
            return 0;
        }
        return FrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Idle gives tests access to the protected OnIdle with count 0. The application runs
// kCmdUnanswered but answers no state for it, so no target in the route ever answers that id's
// state.
class TestApp : public kit::App {
public:
    bool Idle() { return OnIdle(0); }
    bool OnCommand(UINT id) override
    {
        if (id != kCmdShared && id != kCmdApp && id != kCmdUnanswered)
            return false;
        Ran("app", id);
        return true;
    }
    // Returns true without changing the state. The menu test expects kCmdApp enabled and
    // unchecked, and kCmdUnanswered, which nobody answers, disabled.
    bool OnUpdateCommand(kit::CmdState& state) override { return state.id == kCmdShared || state.id == kCmdApp; }
};

// The fixture passes 0. The key and life tests pass 128 and expect an F5 accelerator and the title
// "Frame Title".
kit::DocTemplate TestTemplate(UINT resourceId)
{
    kit::DocTemplate docTemplate;
    docTemplate.resourceId = resourceId;
    docTemplate.createDocument = [] { return std::make_unique<kit::Document>(); };
    docTemplate.createFrame = [] { return std::make_unique<TestFrame>(); };
    docTemplate.createView = [] { return std::make_unique<TestView>(); };
    return docTemplate;
}

// Counts refreshes. Each refresh also queries kCmdDisabled through the routed query and keeps
// whether it came back disabled, which shows that the query reached the view.
class RecordingSurface : public kit::CommandSurface {
public:
    int updates = 0;
    bool disabledSeen = false;
    void UpdateCommandStates(const kit::CommandQuery& query) override
    {
        ++updates;
        kit::CmdState state(kCmdDisabled);
        query(state);
        disabledSeen = !state.enabled;
    }
};

class FrameTest : public testing::Test {
protected:
    // ProcessShellCommand makes the document, the frame and both views. The cast holds because the
    // template's frame factory makes a TestFrame.
    void SetUp() override
    {
        g_runs.clear();
        app.SetDocTemplate(TestTemplate(0));
        ASSERT_TRUE(app.ProcessShellCommand());
        frame = static_cast<TestFrame*>(app.MainFrame());
    }
    void TearDown() override
    {
        // Destroying the main frame ends the message loop: leave no quit behind.
        if (frame != nullptr)
            frame->Destroy();
        MSG quit;
        ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    // The cast holds because the template's view factory makes a TestView for every pane.
    TestView* Pane(int row) { return static_cast<TestView*>(frame->splitter.GetPane(row, 0)); }
    // WM_COMMAND with the id in wParam and lParam 0, as a menu sends it. The message is sent, not
    // posted, so g_runs is already filled when this returns.
    void Command(UINT id) { frame->Send(WM_COMMAND, id); }

    TestApp app;
    TestFrame* frame = nullptr;
};

TEST_F(FrameTest, CreationMakesBothPanesAndActivatesTheFirst)
{
    ASSERT_NE(nullptr, frame);
    // The client window carries kIdFirstPane in the frame, and the pane in the second row carries
    // kIdFirstPane + 16 in the splitter.
    EXPECT_EQ(frame->splitter.Hwnd(), ::GetDlgItem(frame->Hwnd(), kit::kIdFirstPane));
    EXPECT_EQ(Pane(0)->Hwnd(), ::GetDlgItem(frame->splitter.Hwnd(), kit::kIdFirstPane));
    EXPECT_EQ(Pane(1)->Hwnd(), ::GetDlgItem(frame->splitter.Hwnd(), kit::kIdFirstPane + 16));
    EXPECT_EQ(1, Pane(0)->initialUpdates);
    EXPECT_EQ(1, Pane(1)->initialUpdates);
    // After creation, the first pane is the active view and both panes share the application's
    // document.
    EXPECT_EQ(Pane(0), frame->GetActiveView());
    EXPECT_EQ(app.GetDocument(), Pane(1)->GetDocument());
    EXPECT_EQ(L"Frame Test", frame->GetText());
}

TEST_F(FrameTest, CommandsGoToTheFirstTargetOfTheRoute)
{
    struct Case {
        UINT id;
        bool viewActive;
        const char* ranBy; // nullptr: nobody runs it
    } cases[] = {
        { kCmdView, true, "view" }, { kCmdShared, true, "view" }, { kCmdShared, false, "frame" },
        { kCmdFrame, true, "frame" }, { kCmdApp, true, "app" }, { kCmdView, false, nullptr },
        { kCmdDisabled, true, nullptr }, // answered disabled: not run
        { kCmdUnanswered, true, "app" }, // nobody said disabled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.viewActive ? " with" : " without") << " active view");
        // Passing nullptr takes the view out of the route for this case.
        frame->SetActiveView(c.viewActive ? Pane(0) : nullptr);
        g_runs.clear();
        Command(c.id);
        // Expects either one entry such as "view 500" or none at all.
        const std::vector<std::string> expected = c.ranBy
            ? std::vector<std::string> { std::string(c.ranBy) + " " + std::to_string(c.id) }
            : std::vector<std::string> {};
        EXPECT_EQ(expected, g_runs);
    }
}

TEST_F(FrameTest, AClickMakesTheInnermostViewActive)
{
    // A view inside a pane, as a container view holds its pages.
    TestView inner;
    // A child of the second pane with control id 1, sharing the application's document.
    ASSERT_TRUE(inner.CreateView(Pane(1)->Hwnd(), RECT { 0, 0, 20, 20 }, 1, app.GetDocument()));
    frame->SetActiveView(Pane(0));
    // The same WM_MOUSEACTIVATE a left click in the client area would bring, with the frame as the
    // top-level window.
    inner.Send(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frame->Hwnd()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    // The click activates the inner view itself, not the pane that holds it.
    EXPECT_EQ(&inner, frame->GetActiveView());
    inner.Destroy();
    // Once the active view is destroyed, the frame reports no active view.
    EXPECT_EQ(nullptr, frame->GetActiveView());
}

TEST_F(FrameTest, SurfacesAndMenusShowTheRoutedStates)
{
    struct Case {
        UINT id;
        bool enabled;
        bool checked;
    } cases[] = {
        { kCmdView, true, false },
        { kCmdFrame, true, true },
        { kCmdApp, true, false },
        { kCmdDisabled, false, false },
        { kCmdUnanswered, false, false }, // nobody answers: shown disabled
        { kit::kIdCmdViewStatusBar, true, true },
        { kit::kIdCmdAppExit, true, false },
    };
    HMENU popup = ::CreatePopupMenu();
    // Every item starts both grayed and checked, so only the frame's WM_INITMENUPOPUP handling can
    // clear either flag.
    for (const Case& c : cases)
        ::AppendMenuW(popup, MF_STRING | MF_GRAYED | MF_CHECKED, c.id, L"item");
    frame->Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        kit::CmdState state(c.id);
        // The direct query must give the same answer as the menu. The status bar toggle shows
        // checked because the bar is visible.
        frame->QueryCommandState(state);
        EXPECT_EQ(c.enabled, state.enabled);
        EXPECT_EQ(c.checked, state.checked);
        const UINT menuState = ::GetMenuState(popup, c.id, MF_BYCOMMAND);
        EXPECT_EQ(!c.enabled, (menuState & MF_GRAYED) != 0);
        EXPECT_EQ(c.checked, (menuState & MF_CHECKED) != 0);
    }
    ::DestroyMenu(popup);
}

TEST_F(FrameTest, SurfacesAreRefreshedAfterCommandsPrivateMessagesAndAtIdle)
{
    RecordingSurface surface;
    frame->AddCommandSurface(&surface);
    // One command brings exactly one refresh, and that refresh sees the view's disabled answer for
    // kCmdDisabled.
    Command(kCmdFrame);
    EXPECT_EQ(1, surface.updates);
    EXPECT_TRUE(surface.disabledSeen);
    EXPECT_EQ(1, frame->Send(kWmPrivate));
    EXPECT_EQ(2, surface.updates);
    // WM_SETTEXT brings no refresh, so not every message refreshes the surfaces.
    frame->Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"title"));
    EXPECT_EQ(2, surface.updates);
    // Idle returns false, asking for no more idle calls, and refreshes the surfaces once.
    EXPECT_FALSE(app.Idle());
    EXPECT_EQ(3, surface.updates);
    frame->RemoveCommandSurface(&surface);
    // After removal, a command no longer reaches the surface.
    Command(kCmdFrame);
    EXPECT_EQ(3, surface.updates);
}

TEST_F(FrameTest, BarsSplitterRowsAndStatusBarShareTheClientArea)
{
    kit::StatusBar& status = frame->GetStatusBar();
    const RECT client = frame->ClientRect();
    RECT splitter = {};
    ::GetWindowRect(frame->splitter.Hwnd(), &splitter);
    ::MapWindowPoints(nullptr, frame->Hwnd(), reinterpret_cast<POINT*>(&splitter), 2);
    EXPECT_EQ(30, splitter.top);
    EXPECT_GT(status.Height(), 0);
    // The splitter ends right where the status bar begins.
    EXPECT_EQ(client.bottom - status.Height(), splitter.bottom);

    const int height = splitter.bottom - splitter.top;
    frame->splitter.SetRowHeight(0, 100);
    frame->splitter.RecalcLayout();
    EXPECT_EQ(100, frame->splitter.GetRowHeight(0));
    // The second row gets what is left after 100 and the bar between the rows, scaled for the
    // screen; at 96 DPI that is height - 100 - kBarHeight.
    EXPECT_EQ(height - 100 - kit::Dpi::Scale(kit::SplitterWnd::kBarHeight), frame->splitter.GetRowHeight(1));
    // Hiding the second row gives its height to the first row and hides its pane; showing it again
    // brings the first row back to 100.
    frame->splitter.ShowRow(1, false);
    EXPECT_EQ(height, frame->splitter.GetRowHeight(0));
    EXPECT_EQ(0, frame->splitter.GetRowHeight(1));
    EXPECT_FALSE(::IsWindowVisible(Pane(1)->Hwnd()));
    frame->splitter.ShowRow(1, true);
    EXPECT_EQ(100, frame->splitter.GetRowHeight(0));
    EXPECT_TRUE(::IsWindowVisible(Pane(1)->Hwnd()));

    // The toggle hides the status bar, giving it height 0, and the splitter then reaches the
    // client bottom; a second toggle brings the bar back.
    Command(kit::kIdCmdViewStatusBar);
    EXPECT_EQ(0, status.Height());
    ::GetWindowRect(frame->splitter.Hwnd(), &splitter);
    ::MapWindowPoints(nullptr, frame->Hwnd(), reinterpret_cast<POINT*>(&splitter), 2);
    EXPECT_EQ(client.bottom, splitter.bottom);
    Command(kit::kIdCmdViewStatusBar);
    EXPECT_GT(status.Height(), 0);
}

// While the window is made and placed, a height given holds; once the
// splitter has been on the screen the first row keeps its share of the
// splitter's height as the window changes, also while the second row is
// hidden, and its height when a bar beside the splitter comes or goes.
TEST(SplitterTest, TheFirstRowKeepsItsShareOfTheWindowOnceShown)
{
    // A popup host that stays hidden until the SW_SHOWNA below, which shows it without activating
    // it.
    HWND host = ::CreateWindowExW(
        0, L"STATIC", L"host", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 300, 900, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, host);
    kit::SplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(host, 2, 1));
    // The window and the splitter in it, below a bar of that height.
    const auto resize = [&](int height, int bar) {
        ::MoveWindow(host, 0, 0, 300, height, TRUE);
        ::MoveWindow(splitter.Hwnd(), 0, bar, 300, height - bar, TRUE);
        ::UpdateWindow(splitter.Hwnd());
    };
    resize(400, 0);
    splitter.SetRowHeight(0, 100);
    splitter.RecalcLayout();
    EXPECT_EQ(100, splitter.GetRowHeight(0));
    resize(800, 0);
    EXPECT_EQ(100, splitter.GetRowHeight(0)); // not shown yet

    ::ShowWindow(host, SW_SHOWNA);
    ::UpdateWindow(splitter.Hwnd());
    const struct {
        int height;
        int bar;
        bool lowerShown;
        int upper; // the ideal height
    } rows[] = { { 1600, 0, true, 200 }, { 1600, 30, true, 200 }, { 1600, 0, true, 200 }, { 400, 0, true, 50 },
        { 1200, 0, false, 150 }, { 800, 0, true, 100 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.height << " " << row.bar);
        splitter.ShowRow(1, row.lowerShown);
        resize(row.height, row.bar);
        EXPECT_EQ(row.upper, splitter.GetIdealRowHeight());
        // With the lower row hidden, the first row fills the whole splitter, which is height -
        // bar.
        EXPECT_EQ(row.lowerShown ? row.upper : row.height - row.bar, splitter.GetRowHeight(0));
    }
    // A height given now is for the size now.
    splitter.SetRowHeight(0, 300);
    resize(1600, 0);
    // 300 of 800 is a 3/8 share, so at 1600 the first row is 600.
    EXPECT_EQ(600, splitter.GetRowHeight(0));
    splitter.Destroy();
    ::DestroyWindow(host);
}

TEST_F(FrameTest, TheStatusBarShowsIdleTextAndCommandPrompts)
{
    kit::StatusBar& status = frame->GetStatusBar();
    // The idle message id shows "Ready".
    frame->Send(kit::kWmSetMessageString, kit::kIdStrIdleMessage);
    EXPECT_EQ(L"Ready", status.Text());
    // Selecting kCmdView in the frame's menu shows that command's prompt.
    frame->Send(WM_MENUSELECT, MAKEWPARAM(kCmdView, MF_STRING), reinterpret_cast<LPARAM>(::GetMenu(frame->Hwnd())));
    EXPECT_EQ(L"Runs the view command", status.Text());
    // Flags of 0xFFFF with no menu mean the menu has closed, so the idle text comes back.
    frame->Send(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(L"Ready", status.Text());
    frame->SetMessageText(L"Installed programs: 3");
    EXPECT_EQ(L"Installed programs: 3", status.GetText());
}

TEST_F(FrameTest, TheExitCommandClosesTheMainFrameAndEndsTheLoop)
{
    const HWND window = frame->Hwnd();
    Command(kit::kIdCmdAppExit);
    // The frame is already destroyed when the command returns, and a WM_QUIT with exit code 0 is
    // waiting in the queue.
    EXPECT_FALSE(::IsWindow(window));
    MSG quit = {};
    ASSERT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(0u, quit.wParam);
    // Keeps TearDown from destroying the frame a second time.
    frame = nullptr;
}

// Under Wine the system lifts a disabled owner above its own dialog when it
// activates it; the frame hands the activation back, so the dialog stays on
// top and takes the input.
TEST_F(FrameTest, AFrameActivatedWhileItsDialogDisablesItHandsTheActivationToTheDialog)
{
    const HWND window = frame->Hwnd();
    const struct {
        const char* name;
        std::function<void()> activate;
    } rows[] = {
        { "another thread", [window] { std::thread([window] { ::SetForegroundWindow(window); }).join(); } },
        { "the frame's own thread", [window] { ::SetActiveWindow(window); } },
    };
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    // Owned by the frame; the frame is disabled next, as it would be under a modal dialog.
    const HWND dialog = ::CreateWindowExW(0, WC_DIALOG, L"dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, rect.left + 50,
        rect.top + 50, 200, 100, window, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, dialog);
    ::EnableWindow(window, FALSE);
    // The dialog's centre: left + 50 + 200 / 2 = left + 150, and top + 50 + 100 / 2 = top + 100.
    const POINT inDialog { rect.left + 150, rect.top + 100 };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(::SetForegroundWindow(dialog));
        ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == dialog; }));
        row.activate();
        // The dialog must be both the foreground window and the window on top at that point.
        EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == dialog && ::WindowFromPoint(inDialog) == dialog; }))
            << "foreground " << ::GetForegroundWindow() << ", dialog " << dialog;
    }
    ::EnableWindow(window, TRUE);
    ::DestroyWindow(dialog);
}

// A key typed the moment the frame shows reaches it: the frame is active with
// the first pane focused before it becomes visible.
TEST_F(FrameTest, TheFrameHasTheKeyboardBeforeItShows)
{
    // Set by TestFrame when WM_SHOWWINDOW arrived with a nonzero wParam.
    EXPECT_TRUE(frame->activeAtShow);
    EXPECT_EQ(Pane(0)->Hwnd(), frame->focusAtShow);
}

// A window of its own thread, one of another thread (another program), or a
// tool window of its own (a drop-down, which works as a menu) takes the
// activation; when the frame is activated again, the keyboard goes back to
// the control that had it, except after the drop-down: to the active view.
TEST_F(FrameTest, AFrameActivatedAgainGivesTheFocusBackToTheControlThatHadIt)
{
    const HWND window = frame->Hwnd();
    // An edit control beside the top bar; it holds the focus before each row moves the activation
    // away.
    const HWND edit
        = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 120, 0, 100, 20, window, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, edit);
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    // An unowned popup; only the drop-down row passes WS_EX_TOOLWINDOW.
    auto popup = [&](DWORD exStyle) {
        return ::CreateWindowExW(exStyle, WC_DIALOG, L"other", WS_POPUP | WS_CAPTION | WS_VISIBLE, rect.left + 50,
            rect.top + 50, 200, 100, nullptr, nullptr, nullptr, nullptr);
    };
    const struct {
        const char* name;
        // Moves the activation away and calls the callback to activate the frame again while the
        // other window still exists.
        std::function<void(std::function<void()> activateFrame)> away;
        HWND focus;
    } rows[] = {
        { "a window of this thread",
            [&](const std::function<void()>& back) {
                const HWND other = popup(0);
                ::SetForegroundWindow(other);
                back();
                ::DestroyWindow(other);
            },
            edit },
        { "a window of another thread",
            [&](const std::function<void()>& back) {
                // Atomic, because both threads read and write these.
                std::atomic<HWND> other { nullptr };
                std::atomic<bool> done { false };
                std::thread thread([&] {
                    other = popup(0);
                    ::SetForegroundWindow(other);
                    MSG msg;
                    // The other thread pumps its own messages until the test ends the row, so its
                    // window keeps answering.
                    while (!done) {
                        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                            ::DispatchMessageW(&msg);
                        ::Sleep(10);
                    }
                    ::DestroyWindow(other);
                });
                EXPECT_TRUE(WaitFor([&] { return other != nullptr && ::GetForegroundWindow() == other; }));
                back();
                // Set only after back() has run, so the other window is still there while the
                // frame is reactivated.
                done = true;
                thread.join();
            },
            edit },
        { "a drop-down of its own",
            [&](const std::function<void()>& back) {
                const HWND dropDown = popup(WS_EX_TOOLWINDOW);
                ::SetForegroundWindow(dropDown);
                back();
                ::DestroyWindow(dropDown);
            },
            Pane(0)->Hwnd() },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(::SetForegroundWindow(window));
        ::SetFocus(edit);
        ASSERT_EQ(edit, ::GetFocus());
        row.away([&] {
            // The away step must really have taken the activation from the frame.
            EXPECT_NE(window, ::GetActiveWindow());
            ::SetForegroundWindow(window);
            EXPECT_TRUE(WaitFor([&] { return ::GetActiveWindow() == window; }));
            EXPECT_EQ(row.focus, ::GetFocus());
        });
    }
    ::DestroyWindow(edit);
}

// A key as the message loop sees it: with Ctrl down or up in this thread's key
// state; true when the frame's table took it.
bool PressKey(HWND window, WORD key, bool control)
{
    // Starts from this thread's current key state and changes only Ctrl; the 0x80 bit marks a key
    // as down.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG msg = {};
    msg.hwnd = window;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    // Called directly, with no queue, so the result tells whether the accelerator table took the
    // key.
    const bool taken = kit::MessageLoop::PreTranslate(msg);
    // Leaves Ctrl up afterwards, whatever its state was before.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    return taken;
}

TEST(FrameKeysTest, ATableOfTheUsersKeysJoinsTheResourcesUntilAnEmptyOneRestoresIt)
{
    g_runs.clear();
    TestApp app;
    app.SetDocTemplate(TestTemplate(128));
    ASSERT_TRUE(app.ProcessShellCommand());
    auto* frame = static_cast<TestFrame*>(app.MainFrame());
    ASSERT_NE(nullptr, frame);
    // The handle loaded from resource 128; its single entry maps F5 to kCmdFrame.
    const HACCEL resources = frame->Accelerators();
    const std::vector<ACCEL> builtIn = frame->BuiltInAccelerators();
    ASSERT_EQ(1u, builtIn.size());
    EXPECT_EQ(VK_F5, builtIn[0].key);
    EXPECT_EQ(kCmdFrame, builtIn[0].cmd);

    std::vector<ACCEL> table = builtIn;
    // Adds Ctrl+U for kCmdView on top of the built-in entry.
    table.push_back(ACCEL { FVIRTKEY | FCONTROL | FNOINVERT, 'U', kCmdView });
    ASSERT_TRUE(frame->SetAcceleratorTable(table));
    // The user's table produces a new handle.
    EXPECT_NE(resources, frame->Accelerators());
    // Keys are aimed at the first pane, the active view, which runs kCmdView.
    const HWND pane = frame->splitter.GetPane(0, 0)->Hwnd();
    struct Case {
        const char* name;
        WORD key;
        bool control;
        std::vector<std::string> runs;
    };
    const Case withUserKeys[] = {
        { "the resource's key", VK_F5, false, { "frame 502" } },
        { "the user's key", 'U', true, { "view 500" } },
        { "the user's key without Ctrl", 'U', false, {} },
    };
    for (const Case& c : withUserKeys) {
        SCOPED_TRACE(c.name);
        g_runs.clear();
        // PressKey must return true exactly when some handler ran.
        EXPECT_EQ(!c.runs.empty(), PressKey(pane, c.key, c.control));
        EXPECT_EQ(c.runs, g_runs);
    }

    // An empty table brings back the resource handle, so Ctrl+U stops working while F5 still
    // works.
    ASSERT_TRUE(frame->SetAcceleratorTable({}));
    EXPECT_EQ(resources, frame->Accelerators());
    const Case withoutThem[] = {
        { "the resource's key", VK_F5, false, { "frame 502" } },
        { "the user's key", 'U', true, {} },
    };
    for (const Case& c : withoutThem) {
        SCOPED_TRACE(c.name);
        g_runs.clear();
        EXPECT_EQ(!c.runs.empty(), PressKey(pane, c.key, c.control));
        EXPECT_EQ(c.runs, g_runs);
    }
    // Cleans up as FrameTest::TearDown does: destroys the frame and removes the quit message it
    // leaves.
    frame->Destroy();
    MSG quit;
    ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// The whole life of the process object: start, loop with the frame's
// accelerators and idle time, and the end with the exit code.
class LifeApp : public kit::App {
public:
    std::vector<std::string> steps;
    std::wstring title;
    int idles = 0;

protected:
    // The F5 key-down is posted, not sent, so it goes through the message loop's accelerator
    // translation.
    bool InitInstance() override
    {
        steps.push_back("init");
        SetDocTemplate(TestTemplate(128));
        if (!ProcessShellCommand())
            return false;
        const HWND frame = MainFrame()->Hwnd();
        title = MainFrame()->GetText();
        ::PostMessageW(frame, WM_KEYDOWN, VK_F5, 0);
        return true;
    }
    // The queue ran empty: end the program the way its quit command does.
    bool OnIdle(long count) override
    {
        // Only the first idle call asks the frame to quit with 3; the base OnIdle still runs every
        // time.
        if (++idles == 1)
            ::PostMessageW(MainFrame()->Hwnd(), kWmQuitWith, 3, 0);
        return App::OnIdle(count);
    }
    int ExitInstance(int exitCode) override
    {
        steps.push_back("exit " + std::to_string(exitCode));
        // Run returns this value: 3 + 10 = 13.
        return exitCode + 10;
    }
    // The expected order is init, exit, shutdown, so Shutdown runs after ExitInstance.
    void Shutdown() override { steps.push_back("shutdown"); }
};

TEST(AppTest, RunStartsLoopsAndEndsWithTheExitCode)
{
    g_runs.clear();
    LifeApp app;
    EXPECT_EQ(13, app.Run(::GetModuleHandleW(nullptr), SW_SHOWNORMAL));
    EXPECT_EQ((std::vector<std::string> { "init", "exit 3", "shutdown" }), app.steps);
    EXPECT_EQ(L"Frame Title", app.title);
    // F5 reached the frame through its accelerator table.
    EXPECT_EQ(std::vector<std::string> { "frame 502" }, g_runs);
    EXPECT_GE(app.idles, 1);
    // After Run the application no longer holds a main frame.
    EXPECT_EQ(nullptr, app.MainFrame());
}

// A document that says whether it is still there, and a frame whose client
// area cannot be made and which asks for its document as it goes.
bool g_documentAlive = false;
// Written by UnmadeFrame's destructor and read by the test.
bool g_documentSeenAtFrameEnd = false;

class LivingDocument : public kit::Document {
public:
    LivingDocument() { g_documentAlive = true; }
    ~LivingDocument() override { g_documentAlive = false; }
};

class UnmadeFrame : public kit::FrameWnd {
public:
    // True only if the frame still has its document and that document has not yet been destroyed,
    // which shows the frame goes first.
    ~UnmadeFrame() override { g_documentSeenAtFrameEnd = GetDocument() != nullptr && g_documentAlive; }

protected:
    // Refusing the client area makes the frame's creation fail.
    bool OnCreateClient(const CREATESTRUCTW&, const CreateContext&) override { return false; }
};

TEST(AppTest, AFrameThatCannotBeMadeGoesBeforeTheDocumentItNames)
{
    TestApp app;
    kit::DocTemplate docTemplate = TestTemplate(0);
    docTemplate.createDocument = [] { return std::make_unique<LivingDocument>(); };
    docTemplate.createFrame = [] { return std::make_unique<UnmadeFrame>(); };
    app.SetDocTemplate(docTemplate);
    g_documentSeenAtFrameEnd = false;
    // The failed start leaves no document and no main frame behind.
    EXPECT_FALSE(app.ProcessShellCommand());
    EXPECT_TRUE(g_documentSeenAtFrameEnd);
    EXPECT_FALSE(g_documentAlive);
    EXPECT_EQ(nullptr, app.MainFrame());
    EXPECT_EQ(nullptr, app.GetDocument());
}

// A start that InitInstance ends: no loop, and the start's exit code (0
// unless the start set one) is what ExitInstance and the process get.
class EndedStartApp : public kit::App {
public:
    explicit EndedStartApp(int code)
        : m_code(code)
    {
    }
    std::vector<std::string> steps;

protected:
    // Returning false ends the start before the loop; the exit code is set only when it is
    // nonzero.
    bool InitInstance() override
    {
        steps.push_back("init");
        if (m_code != 0)
            SetStartExitCode(m_code);
        return false;
    }
    // Records idle calls; the test expects none, which shows the loop was skipped.
    bool OnIdle(long) override
    {
        steps.push_back("idle");
        return false;
    }
    int ExitInstance(int exitCode) override
    {
        steps.push_back("exit " + std::to_string(exitCode));
        return exitCode;
    }

private:
    int m_code;
};

TEST(AppTest, AnEndedStartSkipsTheLoopAndEndsWithItsExitCode)
{
    // Checks 0, which no start sets, and 2, which the start sets.
    for (int code : { 0, 2 }) {
        SCOPED_TRACE(code);
        EndedStartApp app(code);
        EXPECT_EQ(code, app.Run(::GetModuleHandleW(nullptr), SW_SHOWNORMAL));
        EXPECT_EQ((std::vector<std::string> { "init", "exit " + std::to_string(code) }), app.steps);
    }
}

} // namespace
