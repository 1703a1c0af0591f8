// The program's end as the frame meets it: a quit that waits while a scan
// runs stops the scan.
#include "ActionsFixture.h"

#include <string>

#include "foundation/QlbDefs.h"

TEST_F(ActionsTest, AQuitThatAsksNothingMoreStopsTheScanThatFindsItWaiting)
{
    for (int i = 0; i < 5; ++i)
        AddProgram(L"Tool" + std::to_wstring(i), L"Tool " + std::to_wstring(i));
    const struct {
        const char* name;
        WPARAM quit; // WM_QUIT_APP's wParam: 1 asks nothing more
        LRESULT scan; // WM_SOFTWARE_CHANGED's answer: 1 when nothing was scanned
        size_t listed;
    } rows[] = {
        { "a quit without its question", 1, 1, 0 },
        { "a quit that still asks", 0, 0, 5 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CreateFrame();
        const HWND frame = m_frame->Hwnd();
        ASSERT_TRUE(PostMessageW(frame, WM_QUIT_APP, row.quit, 0));
        EXPECT_EQ(row.scan, Rescan());
        EXPECT_EQ(row.listed, m_doc->GetSoftwareList()->GetCount());
        // The quit still waits to be handled.
        MSG quit = {};
        EXPECT_TRUE(PeekMessageW(&quit, frame, WM_QUIT_APP, WM_QUIT_APP, PM_REMOVE));
    }
}
