// The pop-up notification: where it appears, its fade, its clicks and its end.
#include "TestFrame.h"

#include "kit/controls/PopupWindow.h"

#include "Screenshot.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using kit::PopupItem;
using kit::PopupWindow;

namespace {

// Each test makes a frame that owns the popup and receives its notices, plus the icons the items
// show; TearDown destroys the icons after the test's popup has gone.
class PopupWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.Create(300, 200));
        m_icon = SolidIcon(32, RGB(0, 120, 0));
        // The close button takes three icons, one for each of its looks.
        for (COLORREF colour : { RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200) })
            m_close.push_back(SolidIcon(16, colour));
    }
    void TearDown() override
    {
        DestroyIcon(m_icon);
        for (HICON icon : m_close)
            DestroyIcon(icon);
    }

    // The result notification as the main window shows it.
    std::vector<PopupItem> Items() const
    {
        // Clicks address items by their index here: 0 caption, 2 link, 4 close. The fourth field
        // is the value a click sends as lParam: -2 for the link, -1 for the close button.
        return {
            { PopupItem::Kind::Caption, RECT { 46, 16, 366, 37 }, L"Quellbrook", 0, {} },
            { PopupItem::Kind::Text, RECT { 46, 30, 366, 51 }, L"A new update was found for AT&&T tool!", 0, {} },
            { PopupItem::Kind::Hyperlink, RECT { 46, 51, 366, 72 }, L"Click here for more information", -2, {} },
            { PopupItem::Kind::Icon, RECT { 7, 14, 39, 46 }, L"", 0, { m_icon, nullptr, nullptr } },
            { PopupItem::Kind::CloseButton, RECT { 367, 14, 383, 30 }, L"", -1,
                { m_close[0], m_close[1], m_close[2] } },
        };
    }

    // The notifications the owner got.
    std::vector<std::pair<WPARAM, LPARAM>> Notifications() const
    {
        std::vector<std::pair<WPARAM, LPARAM>> notes;
        // Keeps only kWmPopupNotify messages, in the order received, so index 0 is the first
        // notice.
        for (const auto& m : m_frame.messages) {
            if (m.message == kit::kWmPopupNotify)
                notes.emplace_back(m.wParam, m.lParam);
        }
        return notes;
    }

    void Click(PopupWindow& popup, size_t item)
    {
        // The centre of the item's rectangle is used as the point; the messages are posted, so
        // they arrive only when the caller pumps or waits.
        RECT rect = popup.ItemRect(item);
        LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        PostMessageW(popup.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        PostMessageW(popup.Hwnd(), WM_LBUTTONUP, 0, point);
    }

    TestFrame m_frame;
    HICON m_icon = nullptr;
    std::vector<HICON> m_close;
};

TEST_F(PopupWindowTest, FadesInAtTheBottomRightWithoutTakingTheFocus)
{
    PopupWindow popup;
    ASSERT_TRUE(popup.Create(m_frame.Hwnd(), SIZE { 390, 74 }, Items()));
    // A show time of 0 keeps the popup up until it is closed, which the end of this test checks
    // after 100 ms.
    popup.SetShowTime(0);
    DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(popup.Hwnd(), GWL_EXSTYLE));
    const DWORD wanted = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    // Only these four bits are compared, so other extended styles may be set too.
    EXPECT_EQ(wanted, exStyle & wanted);

    ASSERT_TRUE(popup.Show());
    EXPECT_EQ(PopupWindow::State::FadingIn, popup.GetState());
    // Right after Show the fade has only begun, so alpha is still below the 200 it ends at.
    EXPECT_LT(popup.CurrentAlpha(), 200);
    ASSERT_TRUE(WaitFor([&] { return popup.GetState() == PopupWindow::State::Shown; }, 5000));
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(popup.Hwnd(), nullptr, &alpha, &flags));
    EXPECT_EQ(200, alpha);
    EXPECT_TRUE(IsWindowVisible(popup.Hwnd()));
    EXPECT_NE(popup.Hwnd(), GetForegroundWindow());
    EXPECT_NE(popup.Hwnd(), GetActiveWindow());
    EXPECT_TRUE(e2e::Screenshot(popup.Hwnd(), e2e::ArtefactFolder() + L"\\popup.png"));

    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT rect {};
    GetWindowRect(popup.Hwnd(), &rect);
    // The popup sits flush with the work area's bottom-right corner; its width is 390 scaled from
    // 96 dpi, such as 585 at 144 dpi.
    EXPECT_EQ(work.right, rect.right);
    EXPECT_EQ(work.bottom, rect.bottom);
    EXPECT_EQ(MulDiv(390, GetDeviceCaps(GetDC(nullptr), LOGPIXELSY), 96), rect.right - rect.left);

    // Show time 0: it stays.
    Sleep(100);
    Pump();
    EXPECT_EQ(PopupWindow::State::Shown, popup.GetState());
}

TEST_F(PopupWindowTest, ClicksNotifyTheOwnerWhichClosesIt)
{
    PopupWindow popup;
    ASSERT_TRUE(popup.Create(m_frame.Hwnd(), SIZE { 390, 74 }, Items()));
    popup.SetShowTime(0);
    popup.SetFadeTime(50);
    ASSERT_TRUE(popup.Show());
    ASSERT_TRUE(WaitFor([&] { return popup.GetState() == PopupWindow::State::Shown; }, 5000));

    Click(popup, 2); // the link
    ASSERT_TRUE(WaitFor([&] { return !Notifications().empty(); }, 5000));
    // The link's -2 arrives as lParam alongside kPopupItemClicked.
    EXPECT_EQ(std::make_pair(kit::kPopupItemClicked, static_cast<LPARAM>(-2)), Notifications()[0]);
    // The caption click must send nothing, so the second notice has to be the close button's -1.
    Click(popup, 0); // the caption is not clickable
    Click(popup, 4); // the close button
    ASSERT_TRUE(WaitFor([&] { return Notifications().size() >= 2; }, 5000));
    EXPECT_EQ(std::make_pair(kit::kPopupItemClicked, static_cast<LPARAM>(-1)), Notifications()[1]);
    // A click only notifies the owner; the popup stays shown until the owner calls Close.
    EXPECT_EQ(PopupWindow::State::Shown, popup.GetState()); // the owner decides

    popup.Close();
    // Close ends with a kPopupClosed notice and the window destroyed.
    ASSERT_TRUE(WaitFor([&] { return Notifications().size() >= 3; }, 5000));
    EXPECT_EQ(kit::kPopupClosed, Notifications()[2].first);
    EXPECT_FALSE(popup.IsWindow());
    EXPECT_EQ(PopupWindow::State::Closed, popup.GetState());
}

TEST_F(PopupWindowTest, ClosesByItselfAfterTheShowTimeAndStandsHigherWithAnOffset)
{
    PopupWindow popup;
    ASSERT_TRUE(popup.Create(m_frame.Hwnd(), SIZE { 390, 74 }, Items()));
    popup.SetFadeTime(20);
    popup.SetShowTime(100);
    // The offset raises the bottom edge by 74 scaled to the screen's dpi: at 96 dpi, rect.bottom
    // is work.bottom - 74.
    popup.SetOffset(74);
    ASSERT_TRUE(popup.Show());
    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT rect {};
    GetWindowRect(popup.Hwnd(), &rect);
    EXPECT_EQ(work.bottom - MulDiv(74, GetDeviceCaps(GetDC(nullptr), LOGPIXELSY), 96), rect.bottom);
    // With a 100 ms show time and 20 ms fades it closes on its own, and its first notice is
    // kPopupClosed, with no clicks before it.
    ASSERT_TRUE(WaitFor([&] { return !Notifications().empty(); }, 5000));
    EXPECT_EQ(kit::kPopupClosed, Notifications()[0].first);
    EXPECT_FALSE(popup.IsWindow());
}

} // namespace
