// A start whose main window cannot be made: the program says why and ends
// with the exit code of a failed start, instead of ending without a word.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "TestFixtures.h"
#include "WindowDriver.h"
#include "foundation/MessageSink.h"
#include "foundation/QlbDefs.h"
#include "foundation/SettingsStore.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "shell/app/QlbBrowserApp.h"

namespace {

// A pane whose window cannot be made.
class CFailingPane : public kit::View {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return message == WM_CREATE ? -1 : kit::View::WindowProc(message, wParam, lParam);
    }
};

// The program's application object, with one pane of its main window that cannot be made.
class CFailingPaneApp : public CQlbBrowserApp {
public:
    explicit CFailingPaneApp(bool upper)
        : m_bUpper(upper)
    {
    }

protected:
    SPaneFactory MakeFramePanes() override
    {
        SPaneFactory panes = CQlbBrowserApp::MakeFramePanes();
        kit::ViewFactory failing = [] { return std::unique_ptr<kit::View>(new CFailingPane); };
        (m_bUpper ? panes.upper : panes.lower) = failing;
        return panes;
    }

private:
    bool m_bUpper;
};

} // namespace

TEST(StartFailureTest, AStartWhosePaneCannotBeMadeSaysWhyAndEndsWithItsExitCode)
{
    CScopedRegistryOverride hkcu;
    // No splash in the way; the program's own boxes are real ones here.
    CQlbSettingsStore store;
    ASSERT_TRUE(store.WriteDword(SET_SPLASH, 0));
    ASSERT_TRUE(store.WriteDword(SET_NOWELCOME, 1));
    const MessageBoxSink testSink = SetAppMessageBoxSink(MessageBoxSink());
    const struct {
        const char* pane;
        bool upper;
        const wchar_t* step;
    } rows[] = {
        { "the upper pane", true, L"creating view failed (0 - 0)" },
        { "the lower pane", false, L"creating view failed (1 - 0)" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pane);
        std::atomic<bool> done { false };
        std::wstring text;
        std::thread reader([&] {
            while (!done) {
                if (HWND box = e2e::FindMessageBox(GetCurrentProcessId(), 0)) {
                    text = e2e::Text(GetDlgItem(box, e2e::kMessageBoxTextId));
                    e2e::Click(box, IDOK);
                    return;
                }
                Sleep(20);
            }
        });
        int exitCode = 0;
        {
            CFailingPaneApp app(row.upper);
            exitCode = app.Run(GetModuleHandleW(nullptr), SW_HIDE);
        }
        done = true;
        reader.join();
        EXPECT_EQ(CQlbBrowserApp::kStartFailedExitCode, exitCode);
        EXPECT_EQ(kit::ResourceChain::Format(IDS_START_FAILED, row.step), text);
    }
    SetAppMessageBoxSink(testSink);
}
