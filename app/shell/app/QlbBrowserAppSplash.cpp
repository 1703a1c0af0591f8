// The application object: the splash window at start-up and the About
// window, each on a plain thread of its own that runs the window's loop.
// The threads touch only their own window and, at their end, hand the
// activation to the main window, or to the dialog it waits on (a welcome
// dialog opened while the splash was up stays on top and takes the input);
// the shutdown step closes them with their close message and waits for them
// (bounded).
#include "shell/app/QlbBrowserApp.h"

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "kit/app/Dpi.h"
#include "kit/app/ResourceChain.h"
#include "kit/app/Thread.h"
#include "kit/frame/FrameWnd.h"
#include "kit/window/InputWindow.h"
#include "res/resource.h"
#include "views/splash/SplashUp.h"

namespace {

const DWORD kSplashFlags = CSplashUp::kFadeIn | CSplashUp::kFadeOut | CSplashUp::kCentre | CSplashUp::kCloseOnClick;
const LONG kSplashFontHeight = -11;
const RECT kSplashTextRect = { 0, 228, 491, 243 };
const RECT kSplashLinkRect = { 0, 243, 491, 256 };
const COLORREF kSplashTextColour = 0x888888;
const COLORREF kSplashLinkColour = 0xFF0000;

} // namespace

struct CQlbBrowserApp::SSplashRun {
    HWND parent = nullptr; // null: over the desktop, topmost
    UINT timeoutMs = 0;
    bool about = false;
    std::shared_ptr<std::atomic<HWND>> mainWindow; // brought to the foreground at the end
    std::atomic<HWND> window { nullptr }; // while the window exists
    kit::Thread thread;
};

void CQlbBrowserApp::StartSplash(UINT timeoutMs) { StartSplashThread(nullptr, timeoutMs, false); }

void CQlbBrowserApp::OnAppAbout()
{
    kit::FrameWnd* frame = MainFrame();
    StartSplashThread(frame != nullptr && frame->IsWindow() ? frame->Hwnd() : nullptr, 0, true);
}

void CQlbBrowserApp::StartSplashThread(HWND parent, UINT timeoutMs, bool about)
{
    // Forget the runs that have ended.
    for (size_t i = m_splashRuns.size(); i-- > 0;) {
        if (!m_splashRuns[i]->thread.IsRunning())
            m_splashRuns.erase(m_splashRuns.begin() + static_cast<std::ptrdiff_t>(i));
    }
    auto run = std::make_shared<SSplashRun>();
    run->parent = parent;
    run->timeoutMs = timeoutMs;
    run->about = about;
    run->mainWindow = m_pMainWindow;
    if (!run->thread.Start([run] { return SplashThreadProc(run); })) {
        m_log.Write(LOG_ERR, L"QlbBrowserApp", L"the splash thread did not start");
        return;
    }
    m_splashRuns.push_back(run);
}

unsigned CQlbBrowserApp::SplashThreadProc(const std::shared_ptr<SSplashRun>& run)
{
    unsigned result = 1;
    {
        CSplashUp splash;
        const bool overDesktop = run->parent == nullptr;
        // The About window takes the keyboard; the start's splash leaves it to the main window.
        const DWORD flags = run->about ? kSplashFlags | CSplashUp::kActivate : kSplashFlags;
        if (splash.Create(overDesktop ? GetDesktopWindow() : run->parent, flags, overDesktop ? TRUE : FALSE)) {
            kit::ScopedFont textFont = kit::Dpi::CreateMessageFont(kSplashFontHeight, CLEARTYPE_NATURAL_QUALITY);
            kit::ScopedFont linkFont = kit::Dpi::CreateMessageFont(kSplashFontHeight, CLEARTYPE_NATURAL_QUALITY, true);
            splash.SetLinkText(kit::ResourceChain::String(IDS_URL_HOME));
            splash.SetMainText(
                kit::ResourceChain::Format(IDS_SPLASH_VERSION, kQlbVersionMajor, kQlbVersionMinor, kQlbVersionBuild));
            splash.SetBitmap(IDB_SPLASH, FALSE);
            splash.SetTextFont(textFont.Get(), FALSE);
            splash.SetLinkFont(linkFont.Get(), FALSE);
            splash.SetTextRect(kSplashTextRect);
            splash.SetTextColour(kSplashTextColour);
            splash.SetTextFormat(DT_CENTER);
            splash.SetLinkRect(kSplashLinkRect);
            splash.SetLinkColour(kSplashLinkColour);
            splash.SetLinkFormat(DT_CENTER);
            splash.SetCloseTimeout(run->timeoutMs);
            run->window = splash.Hwnd();
            splash.Show(SW_SHOW, run->about ? TRUE : FALSE);
            splash.Show(SW_HIDE, FALSE);
            run->window = nullptr;
            result = 0;
        }
    }
    const HWND main = run->mainWindow->load();
    if (main != nullptr && IsWindow(main))
        kit::BringInputWindowForward(main);
    return result;
}

void CQlbBrowserApp::StopSplashThreads(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (const std::shared_ptr<SSplashRun>& run : m_splashRuns) {
        // A window may still be on its way: ask again until the thread ends.
        for (;;) {
            if (HWND window = run->window)
                PostMessageW(window, CSplashUp::kCloseMessage, 0, 0);
            if (run->thread.Join(50))
                break;
            if (GetTickCount() - start >= timeoutMs) {
                m_log.Write(LOG_ERR, L"QlbBrowserApp", L"a splash thread did not end");
                break;
            }
        }
    }
    m_splashRuns.clear();
}
