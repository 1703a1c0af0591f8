// The splash window on a thread of its own, as the application shows it:
// closed by its message from another thread, by its time-out, and faded
// with the window's alpha only; the About box with its live link.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <string>
#include <vector>

#include "TestFixtures.h"
#include "kit/app/Dpi.h"
#include "kit/app/Hooks.h"
#include "kit/app/Thread.h"
#include "res/resource.h"
#include "views/splash/SplashUp.h"

namespace {

// The link line as the application places it.
const RECT kLinkRect = { 0, 243, 491, 256 };
const wchar_t kLinkText[] = L"http://www.quellbrook.example/";

// Blue pixels (the link's colour) of the link line in the pushed picture.
struct SLinkPixels {
    int count = 0;
    int left = INT_MAX;
    int right = -1;
};

std::mutex g_alphaLock;
std::vector<BYTE> g_alphas;
SLinkPixels g_linkPixels; // of the last push

SLinkPixels MeasureLinkPixels(HDC source)
{
    SLinkPixels found;
    DIBSECTION dib = {};
    HGDIOBJ bitmap = GetCurrentObject(source, OBJ_BITMAP);
    if (GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBits == nullptr
        || dib.dsBm.bmBitsPixel != 32)
        return found;
    const bool bottomUp = dib.dsBmih.biHeight > 0;
    const BYTE* bits = static_cast<const BYTE*>(dib.dsBm.bmBits);
    for (int y = kLinkRect.top; y < std::min<LONG>(kLinkRect.bottom, dib.dsBm.bmHeight); ++y) {
        const int row = bottomUp ? dib.dsBm.bmHeight - 1 - y : y;
        const BYTE* line = bits + static_cast<size_t>(row) * dib.dsBm.bmWidthBytes;
        for (int x = kLinkRect.left; x < std::min<LONG>(kLinkRect.right, dib.dsBm.bmWidth); ++x) {
            const BYTE* pixel = line + x * 4; // premultiplied BGRA
            if (pixel[0] >= 96 && pixel[0] > 2 * pixel[1] && pixel[0] > 2 * pixel[2]) {
                ++found.count;
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
            }
        }
    }
    return found;
}

// Records the alpha and the link's pixels of every push, then lets the system show it.
BOOL WINAPI RecordingUpdateLayeredWindow(HWND window, HDC screen, POINT* position, SIZE* size, HDC source,
    POINT* sourcePosition, COLORREF key, BLENDFUNCTION* blend, DWORD flags)
{
    {
        std::lock_guard<std::mutex> lock(g_alphaLock);
        g_alphas.push_back(blend->SourceConstantAlpha);
        g_linkPixels = MeasureLinkPixels(source);
    }
    return UpdateLayeredWindow(window, screen, position, size, source, sourcePosition, key, blend, flags);
}

SLinkPixels LastLinkPixels()
{
    std::lock_guard<std::mutex> lock(g_alphaLock);
    return g_linkPixels;
}

// Records the addresses the shell is asked to open, until it ends.
class CScopedShellRecorder {
public:
    CScopedShellRecorder()
    {
        kit::Hooks::SetShellExecute([this](SHELLEXECUTEINFOW& info) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_opened.push_back(info.lpFile != nullptr ? info.lpFile : L"");
            return TRUE;
        });
    }
    ~CScopedShellRecorder() { kit::Hooks::SetShellExecute(nullptr); }
    std::vector<std::wstring> Opened()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_opened;
    }

private:
    std::mutex m_lock;
    std::vector<std::wstring> m_opened;
};

std::vector<BYTE> TakeAlphas()
{
    std::lock_guard<std::mutex> lock(g_alphaLock);
    std::vector<BYTE> taken;
    taken.swap(g_alphas);
    return taken;
}

class SplashWindowTest : public testing::Test {
protected:
    // Runs a splash with the program's picture on its own thread until it
    // closes; with the link (the About box) the link line is set up as the
    // application does it.
    void StartSplash(DWORD flags, UINT timeoutMs, bool showLink = false)
    {
        ASSERT_TRUE(m_thread.Start([this, flags, timeoutMs, showLink]() -> unsigned {
            CSplashUp splash(&RecordingUpdateLayeredWindow);
            if (!splash.Create(GetDesktopWindow(), flags, TRUE))
                return 1;
            const kit::ScopedFont linkFont = kit::Dpi::CreateMessageFont(-11, CLEARTYPE_NATURAL_QUALITY, true);
            splash.SetLinkText(kLinkText);
            splash.SetBitmap(IDB_SPLASH, FALSE);
            splash.SetLinkFont(linkFont.Get(), FALSE);
            splash.SetMainText(L"Version 15.0 Build 1962");
            splash.SetTextRect(RECT { 0, 228, 491, 243 });
            splash.SetTextFormat(DT_CENTER);
            splash.SetLinkRect(kLinkRect);
            splash.SetLinkColour(0xFF0000);
            splash.SetLinkFormat(DT_CENTER);
            splash.SetCloseTimeout(timeoutMs);
            m_window = splash.Hwnd();
            TakeAlphas();
            {
                std::lock_guard<std::mutex> lock(g_alphaLock);
                g_linkPixels = SLinkPixels();
            }
            splash.Show(SW_SHOW, showLink ? TRUE : FALSE);
            m_shownAlphas = TakeAlphas();
            m_closed = true;
            splash.Show(SW_HIDE, FALSE);
            return 0;
        }));
        ASSERT_TRUE(WaitFor([this] { return m_window != nullptr && IsWindowVisible(m_window); }));
    }

    void TearDown() override
    {
        // A test that stopped early leaves its splash open.
        if (m_window != nullptr && !m_closed)
            PostMessageW(m_window, CSplashUp::kCloseMessage, 0, 0);
        EXPECT_TRUE(m_thread.Join(10000));
    }

    kit::Thread m_thread;
    std::atomic<HWND> m_window { nullptr };
    std::atomic<bool> m_closed { false };
    std::vector<BYTE> m_shownAlphas;
};

} // namespace

TEST_F(SplashWindowTest, ClosesOnItsMessageFromAnotherThread)
{
    StartSplash(CSplashUp::kCentre, 0);
    RECT window = {};
    GetWindowRect(m_window, &window);
    EXPECT_EQ(491, window.right - window.left);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) / 2 - 491 / 2, window.left);
    // Without a time-out it stays.
    EXPECT_FALSE(WaitFor([this] { return m_closed.load(); }, 300));
    ASSERT_TRUE(PostMessageW(m_window, CSplashUp::kCloseMessage, 0, 0));
    EXPECT_TRUE(WaitFor([this] { return m_closed.load(); }));
    EXPECT_TRUE(m_thread.Join(10000));
    EXPECT_FALSE(IsWindow(m_window));
}

TEST_F(SplashWindowTest, ClosesOnItsTimeOutAndFadesInAndOut)
{
    StartSplash(CSplashUp::kFadeIn | CSplashUp::kFadeOut, 200);
    ASSERT_TRUE(m_thread.Join(10000));
    EXPECT_TRUE(m_closed);
    const std::vector<BYTE> fadeIn = { 25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 254, 255 };
    EXPECT_EQ(fadeIn, m_shownAlphas);
    const std::vector<BYTE> fadeOut = { 230, 205, 180, 155, 130, 105, 80, 55, 30, 5, 1, 0 };
    EXPECT_EQ(fadeOut, TakeAlphas());
}

TEST_F(SplashWindowTest, TheAboutBoxShowsItsLiveLinkAndClosesOnlyOnAClickElsewhere)
{
    CScopedShellRecorder shell;
    auto openedUrls = [&] { return shell.Opened(); };
    // The About box: fade in and out, centred, closed by a click; no time-out.
    StartSplash(CSplashUp::kFadeIn | CSplashUp::kFadeOut | CSplashUp::kCentre | CSplashUp::kCloseOnClick, 0, true);
    ASSERT_TRUE(WaitFor([] { return LastLinkPixels().count > 0; })) << "the link text is not in the picture";
    // Drawn centred on the window's width.
    const SLinkPixels link = LastLinkPixels();
    EXPECT_NEAR(491 / 2, (link.left + link.right) / 2, 3);
    EXPECT_GT(link.left, 100);

    const HWND control = GetDlgItem(m_window, CSplashUp::kLinkId);
    ASSERT_NE(nullptr, control);
    wchar_t text[64] = {};
    GetWindowTextW(control, text, 64);
    EXPECT_STREQ(kLinkText, text);
    EXPECT_EQ(SS_CENTER, GetWindowLongPtrW(control, GWL_STYLE) & SS_TYPEMASK);
    RECT window = {};
    GetWindowRect(m_window, &window);
    auto clickAt = [&](HWND target, POINT screen) {
        // The splash's thread takes the pointer's motion events: one of an
        // earlier move that it handles late puts the cursor back there. So
        // the cursor counts as moved once it stays put while that thread
        // has handled its events (a sent message makes it pump).
        int steady = 0;
        ASSERT_TRUE(WaitFor([&] {
            SendMessageW(m_window, WM_NULL, 0, 0);
            POINT cursor = {};
            const bool there = GetCursorPos(&cursor) && cursor.x == screen.x && cursor.y == screen.y;
            if (!there)
                SetCursorPos(screen.x, screen.y);
            steady = there ? steady + 1 : 0;
            return steady >= 3;
        }));
        POINT client = screen;
        ScreenToClient(target, &client);
        PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    };

    // A click on the link opens the address and leaves the window open.
    clickAt(control, POINT { window.left + 245, window.top + 249 });
    EXPECT_TRUE(WaitFor([&] { return !openedUrls().empty(); }));
    EXPECT_EQ(std::vector<std::wstring> { kLinkText }, openedUrls());
    EXPECT_FALSE(WaitFor([this] { return m_closed.load(); }, 300));

    // A click on the picture closes it.
    clickAt(m_window, POINT { window.left + 245, window.top + 100 });
    EXPECT_TRUE(WaitFor([this] { return m_closed.load(); }));
    EXPECT_TRUE(m_thread.Join(10000));
    EXPECT_EQ(1u, openedUrls().size());
}

// The About box is shown active, so the keys reach its thread: a key closes
// it, also while the mouse rests on the link.
TEST_F(SplashWindowTest, TheAboutBoxTakesTheKeyboardAndAKeyClosesIt)
{
    StartSplash(CSplashUp::kCentre | CSplashUp::kCloseOnClick | CSplashUp::kActivate, 0, true);
    EXPECT_TRUE(WaitFor([this] { return GetForegroundWindow() == m_window.load(); }));
    RECT window = {};
    GetWindowRect(m_window, &window);
    SetCursorPos(
        window.left + (kLinkRect.left + kLinkRect.right) / 2, window.top + (kLinkRect.top + kLinkRect.bottom) / 2);
    ASSERT_TRUE(PostMessageW(m_window, WM_KEYDOWN, VK_ESCAPE, 0));
    EXPECT_TRUE(WaitFor([this] { return m_closed.load(); }));
    EXPECT_TRUE(m_thread.Join(10000));
}

TEST(SplashCreateTest, FailsWithoutLayeredWindows)
{
    CSplashUp splash(nullptr);
    EXPECT_FALSE(splash.Create(GetDesktopWindow(), 15, TRUE));
    EXPECT_FALSE(splash.IsWindow());
}
