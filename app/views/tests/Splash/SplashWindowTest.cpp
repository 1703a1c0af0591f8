// The splash window on a thread of its own, as the application shows it:
// closed by its message from another thread, by its time-out, and faded
// with the window's alpha only.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "TestFixtures.h"
#include "kit/app/Thread.h"
#include "res/resource.h"
#include "views/splash/SplashUp.h"

namespace {

std::mutex g_alphaLock;
std::vector<BYTE> g_alphas;

// Records the alpha of every push, then lets the system show it.
BOOL WINAPI RecordingUpdateLayeredWindow(HWND window, HDC screen, POINT* position, SIZE* size, HDC source,
    POINT* sourcePosition, COLORREF key, BLENDFUNCTION* blend, DWORD flags)
{
    {
        std::lock_guard<std::mutex> lock(g_alphaLock);
        g_alphas.push_back(blend->SourceConstantAlpha);
    }
    return UpdateLayeredWindow(window, screen, position, size, source, sourcePosition, key, blend, flags);
}

std::vector<BYTE> TakeAlphas()
{
    std::lock_guard<std::mutex> lock(g_alphaLock);
    std::vector<BYTE> taken;
    taken.swap(g_alphas);
    return taken;
}

class SplashWindowTest : public testing::Test {
protected:
    // Runs a splash with the program's picture on its own thread until it closes.
    void StartSplash(DWORD flags, UINT timeoutMs)
    {
        ASSERT_TRUE(m_thread.Start([this, flags, timeoutMs]() -> unsigned {
            CSplashUp splash(&RecordingUpdateLayeredWindow);
            if (!splash.Create(GetDesktopWindow(), flags, TRUE))
                return 1;
            splash.SetBitmap(IDB_SPLASH, FALSE);
            splash.SetMainText(L"Version 15.0 Build 1962");
            splash.SetTextRect(RECT { 0, 228, 491, 243 });
            splash.SetCloseTimeout(timeoutMs);
            m_window = splash.Hwnd();
            TakeAlphas();
            splash.Show(SW_SHOW, FALSE);
            m_shownAlphas = TakeAlphas();
            m_closed = true;
            splash.Show(SW_HIDE, FALSE);
            return 0;
        }));
        ASSERT_TRUE(WaitFor([this] { return m_window != nullptr && IsWindowVisible(m_window); }));
    }

    void TearDown() override { EXPECT_TRUE(m_thread.Join(10000)); }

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

TEST(SplashCreateTest, FailsWithoutLayeredWindows)
{
    CSplashUp splash(nullptr);
    EXPECT_FALSE(splash.Create(GetDesktopWindow(), 15, TRUE));
    EXPECT_FALSE(splash.IsWindow());
}
