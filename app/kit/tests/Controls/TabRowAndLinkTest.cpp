// The tab row with its close button, and the hyperlink static.
#include "TestFrame.h"

#include "kit/app/Hooks.h"
#include "kit/controls/HyperlinkStatic.h"
#include "kit/controls/TabRow.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

using kit::TabRow;

namespace {

// Each test gets a fresh frame holding a TabRow with id 199 and three hidden STATIC pages; only
// the third tab is added closable.
class TabRowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.Create(500, 300));
        ASSERT_TRUE(m_tabs.Create(m_frame.Hwnd(), 199, RECT { 0, 0, 480, 250 }));
        for (int i = 0; i < 3; ++i) {
            HWND page = CreateWindowExW(
                0, L"STATIC", L"page", WS_CHILD, 0, 0, 10, 10, m_tabs.Hwnd(), nullptr, nullptr, nullptr);
            m_pages.push_back(page);
        }
        m_tabs.AddTab(L"Details", m_pages[0], false);
        m_tabs.AddTab(L"News", m_pages[1], false);
        m_tabs.AddTab(L"A && B", m_pages[2], true);
        // The handler removes the tab itself, so a close only shrinks the row because this lambda
        // calls RemoveTab.
        m_tabs.onCloseTab = [this](int index) {
            m_closeRequests.push_back(index);
            m_tabs.RemoveTab(index);
        };
        m_tabs.onSelectionChanged = [this](int index) { m_selections.push_back(index); };
    }

    // Selects a tab as a click would: the control's selection, then its notification.
    void ClickTab(int index)
    {
        // TabCtrl_SetCurSel sends no TCN_SELCHANGE, so the notification is built by hand and sent
        // to the frame, the tab control's parent.
        TabCtrl_SetCurSel(m_tabs.Hwnd(), index);
        // The id 199 here must match the id given to Create in SetUp.
        NMHDR notify { m_tabs.Hwnd(), 199, static_cast<UINT>(TCN_SELCHANGE) };
        SendMessageW(m_frame.Hwnd(), WM_NOTIFY, 199, reinterpret_cast<LPARAM>(&notify));
    }

    TestFrame m_frame;
    TabRow m_tabs;
    std::vector<HWND> m_pages;
    std::vector<int> m_closeRequests;
    std::vector<int> m_selections;
};

TEST_F(TabRowTest, EachTabShowsItsPageAndOnlyClosableTabsClose)
{
    ASSERT_EQ(3, m_tabs.Count());
    EXPECT_TRUE(IsWindowVisible(m_pages[0]));
    EXPECT_FALSE(IsWindowVisible(m_pages[1]));
    // FindChildren is used rather than FindVisibleChild because the button is found even while it
    // is hidden.
    HWND close = FindChildren(m_tabs.Hwnd(), TabRow::kCloseButtonId).at(0);
    EXPECT_EQ(L"\u00D7", WindowText(close));

    struct Case {
        int tab;
        bool closeShown;
    } cases[] = { { 1, false }, { 2, true }, { 0, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        ClickTab(c.tab);
        EXPECT_EQ(c.tab, m_selections.back());
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(page == c.tab, IsWindowVisible(m_pages[static_cast<size_t>(page)]) != FALSE) << page;
        EXPECT_EQ(c.closeShown, IsWindowVisible(close) != FALSE);
        // Even a click that reaches a hidden button closes nothing here.
        size_t requests = m_closeRequests.size();
        // BM_CLICK is sent whether or not the button is shown, so a hidden button is also shown to
        // request no close.
        SendMessageW(close, BM_CLICK, 0, 0);
        if (!c.closeShown) {
            EXPECT_EQ(requests, m_closeRequests.size());
        } else {
            // Only one close is ever expected, because the earlier case for tab 1 recorded none.
            EXPECT_EQ((std::vector<int> { 2 }), m_closeRequests);
            EXPECT_EQ(2, m_tabs.Count());
            // With three tabs, closing index 2 leaves indices 0 and 1, and the selection moves to
            // 1.
            EXPECT_EQ(1, m_tabs.GetSelected()); // its neighbour
            EXPECT_TRUE(IsWindowVisible(m_pages[1]));
            EXPECT_FALSE(IsWindowVisible(m_pages[2]));
            // The button hides because the newly selected tab 1 is not closable.
            EXPECT_FALSE(IsWindowVisible(close));
        }
    }
    // Only two tabs remain here, so index 5 is out of range and RemoveTab reports false.
    EXPECT_FALSE(m_tabs.RemoveTab(5));
}

TEST(HyperlinkStaticTest, ClickHandsTheAddressToTheOwnerAndOpensNothing)
{
    int shellCalls = 0;
    // The hook replaces the shell call with a counter, and its previous value is put back at the
    // end.
    auto previous = kit::Hooks::SetShellExecute([&](SHELLEXECUTEINFOW&) {
        ++shellCalls;
        return TRUE;
    });
    TestFrame frame;
    ASSERT_TRUE(frame.Create(300, 100));
    kit::HyperlinkStatic link;
    ASSERT_TRUE(link.Create(frame.Hwnd(), 1120, L"www.example.com/lang", RECT { 10, 10, 250, 30 }));
    std::vector<std::wstring> clicked;
    link.onClick = [&](const std::wstring& url) { clicked.push_back(url); };

    // The first click is a down and an up at the same point.
    SendMessageW(link.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The second up has no matching down, yet it is still reported, this time with the address set
    // just before it.
    SendMessageW(link.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    link.SetUrl(L"https://www.example.com/languages");
    SendMessageW(link.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ((std::vector<std::wstring> { L"www.example.com/lang", L"https://www.example.com/languages" }), clicked);
    EXPECT_EQ(0, shellCalls);
    // A plain static answers HTTRANSPARENT, which would pass the mouse to the parent; HTCLIENT
    // keeps the clicks on the link.
    EXPECT_EQ(HTCLIENT, SendMessageW(link.Hwnd(), WM_NCHITTEST, 0, MAKELPARAM(15, 15)));

    // Drawn blue: some pixel of the text has the link colour.
    RedrawWindow(link.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT rect {};
    GetWindowRect(link.Hwnd(), &rect);
    // The screen pixels are read, so the frame must be on top and unobscured; more than 20 pixels
    // must match the link colour.
    HDC screen = GetDC(nullptr);
    int blue = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            blue += GetPixel(screen, x, y) == kit::HyperlinkStatic::kLinkColour;
    ReleaseDC(nullptr, screen);
    EXPECT_GT(blue, 20);
    kit::Hooks::SetShellExecute(previous);
}

} // namespace
