#pragma once
// The fixture of the tests that start the real program and drive its main
// window: what would put a splash, the welcome dialog, a minimised start or
// another language in the way is set aside for the test and put back after
// it, and the program is started, its window found and the program ended.
#include "AppProcess.h"
#include "ScopedRegistryValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"

namespace e2e {

extern const wchar_t kFrameClass[]; // the main window
extern const wchar_t kRibbonClass[];
extern const wchar_t kSplashClass[]; // the start's splash and the About window
// Where the window layer keeps the window's state (the ribbon's, the toolbar's, the keys').
extern const wchar_t kProfileSection[];

// The mark of a running instance of this user: its single-instance mutex,
// held from its start to its end.
std::wstring InstanceMutexName();

class CProgramTest : public testing::Test {
protected:
    // English, no splash, welcome dialog or minimised start.
    void SetUp() override;
    // A program still running is ended by force before the settings go back.
    void TearDown() override;

    // Starts the program and waits for its main window, shown or not.
    void Launch(const std::wstring& arguments = std::wstring());
    // Launch, then waits until the window shows, with its ribbon and tab row.
    void Start(const std::wstring& arguments = std::wstring());
    // Ends the program without a question: its exit code is 1.
    void QuitAtOnce();

    // The ribbon's selected tab (after Start).
    int SelectedTab() const;
    // Selects a tab as the keyboard does: the tab control changes and tells the ribbon.
    void SelectTab(int index);

    // What the screen shows in a rectangle once the program has painted: it
    // paints once it is back in its message loop, and maybe later still, so
    // this waits for that, then until the screen has stayed the same for a while.
    std::vector<DWORD> StillPixels(const RECT& rect) const;

    // The program's shown pop-up menu; null while none shows.
    HWND ShownMenu() const;

    CScopedRegistryValue m_splash { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_SPLASH };
    CScopedRegistryValue m_noWelcome { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_NOWELCOME };
    CScopedRegistryValue m_miniStart { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_MINISTART };
    CScopedRegistryValue m_language { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_LANGUAGEDLL };
    CAppProcess m_app;
    HWND m_frame = nullptr;
    HWND m_ribbon = nullptr;
    HWND m_tabs = nullptr;
};

} // namespace e2e
