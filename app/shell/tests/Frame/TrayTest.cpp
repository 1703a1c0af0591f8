// The tray window: tooltip, icon shown or hidden, hiding the main window and
// bringing it back, the hand-over of a second start.
#include "inventory/connection/SoapCon.h"

#include "FrameFixture.h"

#include "TestFixtures.h"
#include "foundation/QlbHelper.h"
#include "foundation/SettingsStore.h"
#include "kit/app/ResourceChain.h"

namespace {

class TrayTest : public FrameTest {
protected:
    // Counts the recorded notify-icon calls of one kind, for example NIM_ADD. Each test clears
    // m_notified first, so a count covers only the steps since that clear.
    size_t Count(DWORD message) const
    {
        size_t count = 0;
        for (const SRecordedNotify& notify : m_notified)
            count += notify.message == message ? 1 : 0;
        return count;
    }

    // The icon's callback, sent to the tray window as the shell would send it
    // to the icon; the icon posts its default command.
    void DoubleClickIcon()
    {
        SendMessageW(m_tray->Hwnd(), kit::TrayIcon::kCallbackMessage, 0, WM_LBUTTONDBLCLK);
        // The double-click only posts the icon's command, so pumping lets the window handle it
        // before the caller checks window state.
        Pump();
    }
};

} // namespace

// Each row gives installed programs, available updates, the searching flag and the expected
// tooltip. Searching overrides any counts. With one program, two updates still expect the
// no-update text.
TEST_F(TrayTest, TooltipByCounts)
{
    const struct {
        int installed;
        int updates;
        BOOL searching;
        std::wstring text;
    } rows[] = {
        { 0, 0, FALSE, kit::ResourceChain::String(IDS_TRAY_NO_PROGRAM) },
        { 1, 1, FALSE, kit::ResourceChain::String(IDS_TRAY_1_PROGRAM_1_UPDATE) },
        { 1, 0, FALSE, kit::ResourceChain::String(IDS_TRAY_1_PROGRAM_NO_UPDATE) },
        { 1, 2, FALSE, kit::ResourceChain::String(IDS_TRAY_1_PROGRAM_NO_UPDATE) },
        { 5, 0, FALSE, kit::ResourceChain::Format(IDS_TRAY_N_PROGRAMS_NO_UPDATE, 5) },
        { 5, 1, FALSE, kit::ResourceChain::Format(IDS_TRAY_N_PROGRAMS_1_UPDATE, 5) },
        { 5, 3, FALSE, kit::ResourceChain::Format(IDS_TRAY_N_PROGRAMS_N_UPDATES, 5, 3) },
        { 5, 3, TRUE, kit::ResourceChain::String(IDS_TRAY_SEARCHING) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.installed << "," << row.updates << "," << row.searching);
        // Clearing per row keeps one row's notifications from standing in for the next.
        m_notified.clear();
        m_tray->SetStatus(row.installed, row.updates, row.searching);
        EXPECT_EQ(row.text, LastTooltip());
    }
    // Pins the literal English text for 5 and 3, so the Format rows above are checked against real
    // wording and not only against each other.
    EXPECT_EQ(L"Quellbrook\n5 Programs installed\n3 Updates available",
        kit::ResourceChain::Format(IDS_TRAY_N_PROGRAMS_N_UPDATES, 5, 3));
}

// With the language library loaded, only the one-update row expects the translated text. The 0 and
// 3 update rows keep the English wording.
TEST_F(TrayTest, TranslatedTooltipsWithOtherNumbersAreNotUsed)
{
    const std::wstring library = TestProgramFolder() + L"\\fixtures\\traylang\\qlbrs.dll";
    ASSERT_TRUE(kit::ResourceChain::LoadLanguageLibrary(library, MakePackedVersion(15, 0, 1962, 0)).m_bOk);
    const struct {
        int updates;
        std::wstring text;
    } rows[] = {
        { 0, L"Quellbrook\n5 Programs installed\nNo Update available" },
        { 1, L"Quellbrook\n5 Programme installiert\n1 Update verfuegbar" },
        { 3, L"Quellbrook\n5 Programs installed\n3 Updates available" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.updates);
        m_tray->SetStatus(5, row.updates, FALSE);
        EXPECT_EQ(row.text, LastTooltip());
    }
    kit::ResourceChain::FreeLanguageLibrary();
}

TEST_F(TrayTest, HiddenIconStaysHiddenUntilShownAgain)
{
    m_notified.clear();
    // Hiding the icon must delete it once and store 0 under SET_TRAYICON.
    m_tray->ShowTrayIcon(FALSE, TRUE);
    // Starts at 1, so a read that left it untouched fails the check for 0.
    DWORD stored = 1;
    ASSERT_TRUE(CQlbSettingsStore().ReadDword(SET_TRAYICON, stored));
    EXPECT_EQ(0u, stored);
    EXPECT_EQ(1u, Count(NIM_DELETE));

    // Animation, a status change and the shell's taskbar-recreated message all arrive while the
    // icon is hidden. None of them may add the icon back.
    m_tray->StartAnimation();
    m_tray->StopAnimation();
    m_tray->SetStatus(3, 1, FALSE);
    SendMessageW(m_tray->Icon().Hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(0u, Count(NIM_ADD));
    EXPECT_FALSE(m_tray->IsIconShown());

    // The tray menu's command shows it again; a re-created taskbar gets it back.
    SendMessageW(m_tray->Hwnd(), WM_COMMAND, MAKEWPARAM(ID_TRAY_SHOW_ICON, 0), 0);
    EXPECT_TRUE(m_tray->IsIconShown());
    ASSERT_TRUE(CQlbSettingsStore().ReadDword(SET_TRAYICON, stored));
    EXPECT_EQ(1u, stored);
    // The menu command adds the icon once. The counts are not cleared, so the taskbar message
    // below must raise NIM_ADD to 2.
    EXPECT_EQ(1u, Count(NIM_ADD));
    SendMessageW(m_tray->Icon().Hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(2u, Count(NIM_ADD));
}

TEST_F(TrayTest, DoubleClickHidesAndRestoresTheMainWindow)
{
    HWND main = m_frame->Hwnd();
    // Maximised first, so the restore after the double-click can be checked to keep the zoomed
    // state.
    ShowWindow(main, SW_SHOWMAXIMIZED);
    // Closing hides the window into the tray (the notice is answered by the recording sink).
    CQlbSettingsStore().WriteDword(SET_TRAYHIDE, 1);
    SendMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_TRUE(m_host.m_bHidden);

    DoubleClickIcon();
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_TRUE(IsZoomed(main));
    EXPECT_FALSE(m_host.m_bHidden);

    // Open Quellbrook on a shown window hides it as a normal window.
    DoubleClickIcon();
    EXPECT_FALSE(IsWindowVisible(main));
    DoubleClickIcon();
    EXPECT_TRUE(IsWindowVisible(main));
}

TEST_F(TrayTest, SecondStartImportsTheHandedFileOnce)
{
    // Writes a real list file with one program, so the import has exactly one entry to produce.
    CSoapCon connection;
    const std::wstring path = m_folder.File(L"handed.qpl");
    ASSERT_TRUE(connection.CreateProgramList(path, L"Handed").m_bOk);
    CExportData program;
    program.m_sName = L"Handed program";
    ASSERT_TRUE(connection.AddProgram(program).m_bOk);
    ASSERT_TRUE(connection.WriteProgramList().m_bOk);
    connection.FreeProgramList();

    CQlbSettingsStore store;
    // The size is in bytes without a terminator. A 20-character path gives 40 bytes.
    ASSERT_TRUE(store.WriteString(SET_IMPORT, path, static_cast<DWORD>(path.size() * sizeof(wchar_t))));
    // Marks the frame as hidden into the tray, as a first instance would be when a second one
    // starts.
    m_host.m_bHidden = true;
    ShowWindow(m_frame->Hwnd(), SW_HIDE);
    SendMessageW(m_tray->Hwnd(), WM_SECOND_INSTANCE, 0, 0);
    EXPECT_EQ(1u, m_frame->GetImportEntries().size());
    std::wstring left;
    // The setting is consumed by the import, so reading it must fail.
    EXPECT_FALSE(store.ReadString(SET_IMPORT, left));
    EXPECT_TRUE(IsWindowVisible(m_frame->Hwnd()));
    EXPECT_EQ(PAGE_IMPORT, m_frame->GetCurrentPage());
    EXPECT_EQ(TAB_IMPORT, m_frame->GetRibbon().GetSelectedTab());

    // Without a handed file a second start only brings the window back.
    ShowWindow(m_frame->Hwnd(), SW_HIDE);
    SendMessageW(m_tray->Hwnd(), WM_SECOND_INSTANCE, 0, 0);
    // Still one entry, because the path was removed after the first hand-over.
    EXPECT_EQ(1u, m_frame->GetImportEntries().size());
    EXPECT_TRUE(IsWindowVisible(m_frame->Hwnd()));
}

TEST_F(TrayTest, MissingStringShowsItsBox)
{
    m_boxes.clear();
    // 59999 is used as an id that has no string. The balloon then raises one error box.
    m_tray->ShowBalloon(59999, 0, NIIF_INFO);
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ(L"MAKESTRRESOURCE called with wrong ID", m_boxes[0].text);
    // Only the icon bits are compared, by masking the box type with MB_ICONMASK.
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), m_boxes[0].type & MB_ICONMASK);
}
