// The window base: binding, unbinding, exceptions, subclassing and reflection.
#include "kit/window/Wnd.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Registered once for the suite; windows of this class bind their object at WM_NCCREATE.
const wchar_t kClass[] = L"QbKitTestWindow";
// A private message in the WM_USER range, which RecordingWnd answers by throwing.
const UINT kWmThrow = WM_USER + 1;

// Records every message in arrival order and counts final calls; all else goes to Default, so the
// window behaves like an unbound one.
class RecordingWnd : public kit::Wnd {
public:
    std::vector<UINT> seen;
    int finalMessages = 0;

protected:
    // Recorded before the throw, so a message that throws still shows in seen.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        seen.push_back(message);
        if (message == kWmThrow)
            throw std::runtime_error("handler failed");
        return Default(message, wParam, lParam);
    }
    // Counted so a test can check that destruction calls it exactly once.
    void OnFinalMessage() override { ++finalMessages; }
};

// A push button whose clicks and notifications come back to it as events.
class EventButton : public kit::Wnd {
public:
    std::function<void()> onClick;
    std::function<void(UINT)> onNotify;

protected:
    // Takes only BN_CLICKED commands and notifications, and only while the matching handler is
    // set. The 7 lets a test see that the control's result becomes the parent's answer.
    bool OnReflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && onClick) {
            onClick();
            result = 0;
            return true;
        }
        if (message == WM_NOTIFY && onNotify) {
            onNotify(reinterpret_cast<const NMHDR*>(lParam)->code);
            result = 7;
            return true;
        }
        return false;
    }
};

// True when message arrived at least once since seen was last cleared.
bool Seen(const RecordingWnd& window, UINT message)
{
    for (UINT m : window.seen) {
        if (m == message)
            return true;
    }
    return false;
}

class WndTest : public testing::Test {
protected:
    // Registering a name twice succeeds, so this holds however often the suite runs in one
    // process.
    static void SetUpTestSuite() { ASSERT_TRUE(kit::Wnd::RegisterWindowClass(kClass)); }

    // An ASSERT inside a void helper returns only from the helper: the calling test records the
    // failure and goes on.
    void CreateParent(RecordingWnd& parent)
    {
        ASSERT_TRUE(parent.Create(kClass, L"parent", WS_OVERLAPPEDWINDOW, 0, RECT { 0, 0, 300, 200 }, nullptr, 0));
    }
};

TEST_F(WndTest, BindsAtCreationAndUnbindsAtTheLastMessage)
{
    RecordingWnd window;
    CreateParent(window);
    const HWND hwnd = window.Hwnd();
    EXPECT_EQ(&window, kit::Wnd::FromHandle(hwnd));
    EXPECT_TRUE(Seen(window, WM_NCCREATE));
    EXPECT_TRUE(Seen(window, WM_CREATE));

    // Unbinding and OnFinalMessage run at WM_NCDESTROY, inside DestroyWindow.
    window.Destroy();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(Seen(window, WM_NCDESTROY));
    EXPECT_EQ(nullptr, window.Hwnd());
    EXPECT_EQ(nullptr, kit::Wnd::FromHandle(hwnd));
    EXPECT_EQ(1, window.finalMessages);
    // The object can make a new window.
    CreateParent(window);
    // Works because Unbind cleared m_hwnd; Create refuses while it is set.
    EXPECT_TRUE(window.IsWindow());
}

TEST_F(WndTest, AnExceptionInTheHandlerNeverLeavesTheWindowProcedure)
{
    RecordingWnd window;
    CreateParent(window);
    // Dispatch logs the exception and falls back to DefWindowProcW, which answers 0, and the
    // binding survives.
    EXPECT_EQ(0, window.Send(kWmThrow));
    EXPECT_TRUE(::IsWindow(window.Hwnd()));
    EXPECT_EQ(&window, kit::Wnd::FromHandle(window.Hwnd()));
}

// Create set ownership, so ~Wnd unbinds and then destroys the window.
TEST_F(WndTest, TheObjectDestroysTheWindowItCreated)
{
    HWND hwnd = nullptr;
    {
        RecordingWnd window;
        CreateParent(window);
        hwnd = window.Hwnd();
    }
    EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(WndTest, AClassThatIsNotTheKitsIsRefusedByCreate)
{
    RecordingWnd window;
    // The BUTTON procedure never binds, so Create destroys the window it made and returns false.
    EXPECT_FALSE(window.Create(L"BUTTON", L"x", WS_POPUP, 0, RECT { 0, 0, 10, 10 }, nullptr, 0));
    EXPECT_FALSE(window.IsWindow());
}

// A reflected message is taken by the control's OnReflect and never reaches the parent's
// WindowProc, so the parent's seen shows which cases were reflected.
TEST_F(WndTest, ControlNotificationsAreReflectedToTheControlsObject)
{
    RecordingWnd parent;
    CreateParent(parent);
    EventButton button;
    ASSERT_TRUE(button.CreateControl(
        L"BUTTON", L"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, RECT { 10, 10, 90, 40 }, parent.Hwnd(), 100));
    // A direct child with no kit object: FromHandle returns null, so the parent keeps the message.
    const HWND plain = ::CreateWindowExW(0, L"BUTTON", L"Plain", WS_CHILD, 10, 50, 80, 30, parent.Hwnd(),
        reinterpret_cast<HMENU>(101), nullptr, nullptr);
    ASSERT_NE(nullptr, plain);
    // A kit control one level further down, whose notifications its own
    // parent forwards: the top window must handle them itself.
    const HWND group = ::CreateWindowExW(
        0, L"STATIC", L"", WS_CHILD, 100, 10, 90, 90, parent.Hwnd(), reinterpret_cast<HMENU>(102), nullptr, nullptr);
    // Its parent is group, not parent, so Reflect refuses it on the direct-child check.
    EventButton nested;
    ASSERT_TRUE(nested.CreateControl(L"BUTTON", L"In", WS_CHILD | BS_PUSHBUTTON, 0, RECT { 0, 0, 50, 20 }, group, 103));
    // Fails the test if a forwarded click is reflected here.
    nested.onClick = [] { FAIL() << "a forwarded click came back to the control"; };
    int clicks = 0;
    UINT notified = 0;
    button.onClick = [&] { ++clicks; };
    button.onNotify = [&](UINT code) { notified = code; };

    struct Case {
        const char* name;
        HWND from;
        UINT message;
        bool reflected;
    } cases[] = {
        { "click of a kit control", button.Hwnd(), WM_COMMAND, true },
        { "notification of a kit control", button.Hwnd(), WM_NOTIFY, true },
        { "click of a plain control", plain, WM_COMMAND, false },
        { "notification of a plain control", plain, WM_NOTIFY, false },
        { "click forwarded from further down", nested.Hwnd(), WM_COMMAND, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent.seen.clear();
        clicks = 0;
        notified = 0;
        // Built for every case but sent only for WM_NOTIFY, with the sender's handle and id.
        NMHDR header = { c.from, static_cast<UINT_PTR>(::GetDlgCtrlID(c.from)), NM_CLICK };
        const LRESULT answer = c.message == WM_COMMAND
            ? parent.Send(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(c.from), BN_CLICKED), reinterpret_cast<LPARAM>(c.from))
            : parent.Send(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        // Reflected exactly when the parent did not see the message.
        EXPECT_EQ(c.reflected, !Seen(parent, c.message));
        if (c.reflected && c.message == WM_COMMAND) {
            EXPECT_EQ(1, clicks);
        }
        if (c.reflected && c.message == WM_NOTIFY) {
            EXPECT_EQ(static_cast<UINT>(NM_CLICK), notified);
            // EventButton's 7 comes back through Dispatch as the parent's answer to Send.
            EXPECT_EQ(7, answer);
        }
    }
}

TEST_F(WndTest, ASubclassedWindowOutlivesItsObject)
{
    RecordingWnd parent;
    CreateParent(parent);
    const HWND edit = ::CreateWindowExW(
        0, L"EDIT", L"text", WS_CHILD, 0, 0, 50, 20, parent.Hwnd(), reinterpret_cast<HMENU>(5), nullptr, nullptr);
    {
        RecordingWnd control;
        ASSERT_TRUE(control.Subclass(edit));
        EXPECT_EQ(&control, kit::Wnd::FromHandle(edit));
        // Refused because the property already names control.
        EXPECT_FALSE(RecordingWnd().Subclass(edit));
        EXPECT_EQ(L"text", control.GetText());
        // WM_GETTEXT passed through SubclassThunk into seen, then Default forwarded it to the
        // edit's own procedure.
        EXPECT_TRUE(Seen(control, WM_GETTEXT));
    }
    // Subclass left ownership false, so the destructor only unbound: the window lives without the
    // property and still holds its 4 characters.
    EXPECT_TRUE(::IsWindow(edit));
    EXPECT_EQ(nullptr, kit::Wnd::FromHandle(edit));
    EXPECT_EQ(4, ::GetWindowTextLengthW(edit));
}

} // namespace
