// The frame's commands as the ribbon and menus send them.
#include "FrameFixture.h"
#include "UninstallFixture.h"

#include <commctrl.h>

#include "foundation/UrlEncoding.h"
#include "inventory/store/QlbRegistryManager.h"
#include "kit/app/Dpi.h"
#include "kit/app/ResourceChain.h"
#include "kit/controls/Ribbon.h"

namespace {

// Runs the frame's command handlers against a document whose uninstall root the fixture creates
// empty, so a rescan lists nothing from the machine.
class CommandsTest : public FrameTest {
protected:
    // An uninstall root of the test's own, empty: a rescan lists no program.
    void PrepareDocument(CQlbBrowserDoc& doc) override
    {
        ASSERT_TRUE(m_entries.CreateRoot(kMachine32));
        doc.SetUninstallKey(m_entries.Root());
    }

    // Height in pixels of the ribbon's font. A negative lfHeight gives the character height, so
    // the sign is dropped before comparing with kit::Dpi::Scale.
    int RibbonFontHeight()
    {
        LOGFONTW font = {};
        GetObjectW(m_frame->GetRibbon().Font(), sizeof(font), &font);
        return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    }

    // Constructed with the fixture, before PrepareDocument creates and hands over its root.
    CUninstallFixture m_entries { L"commands" };
};

} // namespace

TEST_F(CommandsTest, FilterCommandsToggleTheirBitsAndAreSaved)
{
    // Written before the frame is created again, so the new frame starts with only bits 0x04 and
    // 0x01 set.
    SFilterSettings stored;
    stored.m_mask = 0x04 | 0x01;
    ASSERT_TRUE(CQlbRegistryManager().WriteBinary(SET_FILTER, &stored, sizeof(stored)));
    CreateFrame(); // the frame reads the filter when it is created
    // The filter commands act only off the start page, as the end of the test shows, so the
    // programs page is shown first.
    Command(ID_VIEW_PROGRAMS);

    // Each filter command toggles one bit. Unknown adds 0x08 to 0x05, giving 0x0D; current then
    // clears 0x01, leaving 0x0C.
    Command(ID_FILTER_UNKNOWN);
    EXPECT_EQ(0x04u | 0x01 | 0x08, m_frame->GetFilter().m_mask);
    Command(ID_FILTER_CURRENT);
    EXPECT_EQ(0x04u | 0x08, m_frame->GetFilter().m_mask);

    // Ignored and system programs refresh the counts in the status bar and
    // the tray, once a scan has listed the programs.
    ASSERT_EQ(0, SendMessageW(m_frame->Hwnd(), WM_SOFTWARE_CHANGED, 0, 0));
    // Empties the notifications so far, before each command whose tooltip is checked.
    m_notified.clear();
    Command(ID_FILTER_SYSTEM);
    // The system command sets m_showSystemPrograms, not a mask bit: the mask checked after the
    // ignored command is only 0x0C plus 0x10.
    EXPECT_EQ(1u, m_frame->GetFilter().m_showSystemPrograms);
    EXPECT_FALSE(LastTooltip().empty());
    m_notified.clear();
    Command(ID_FILTER_IGNORED);
    // Ignored adds 0x10 to 0x0C, giving 0x1C.
    EXPECT_EQ(0x04u | 0x08 | 0x10, m_frame->GetFilter().m_mask);
    EXPECT_FALSE(LastTooltip().empty());

    // On the start page the filter commands are disabled and do nothing.
    Command(ID_VIEW_START_PAGE);
    // Outdated would toggle a bit, but on the start page the mask stays 0x1C.
    Command(ID_FILTER_OUTDATED);
    EXPECT_EQ(0x04u | 0x08 | 0x10, m_frame->GetFilter().m_mask);

    // SaveState writes the filter back. The read-back must be 12 bytes long, and the mask and both
    // flags must match what the commands left.
    ASSERT_TRUE(m_frame->SaveState());
    SFilterSettings saved;
    DWORD size = sizeof(saved);
    ASSERT_TRUE(CQlbRegistryManager().ReadBinary(SET_FILTER, &saved, size));
    EXPECT_EQ(12u, size);
    EXPECT_EQ(0x04u | 0x08 | 0x10, saved.m_mask);
    EXPECT_EQ(1u, saved.m_showUnknownVersion);
    EXPECT_EQ(1u, saved.m_showSystemPrograms);
}

TEST_F(CommandsTest, WebSearchOpensTheSearchPageWithTheEncodedText)
{
    // The search address is the home address from the resources with /search appended.
    const std::wstring page = kit::ResourceChain::String(IDS_URL_HOME) + L"/search";
    m_frame->GetRibbon().SetEditText(ID_WEB_SEARCH, L"7-Zip & Co");
    Command(ID_WEB_SEARCH);
    // Called with empty text after the ribbon's search. The single start expected below shows that
    // empty text opens nothing.
    m_frame->OnWebSearch(L"");
    ASSERT_EQ(1u, m_starts.size());
    EXPECT_EQ(page + L"?" + UrlEncodeParam(L"query", L"7-Zip & Co"), m_starts[0].file);
    // The encoding spelled out: spaces become +, - becomes %2D and & becomes %26, so the & cannot
    // split the query.
    EXPECT_EQ(page + L"?query=7%2DZip+%26+Co", m_starts[0].file);
}

TEST_F(CommandsTest, LargeFontSwitchesBetweenFifteenAndElevenPixels)
{
    // The ribbon font starts at 11 pixels, scaled for the DPI.
    EXPECT_EQ(kit::Dpi::Scale(11), RibbonFontHeight()); // as created
    const struct {
        bool largeFont;
        UINT size;
        int pixels;
    } rows[] = { { true, ID_CHAR_SIZE_15, 15 }, { false, ID_CHAR_SIZE_11, 11 }, { true, ID_CHAR_SIZE_15, 15 } };
    // Each ID_LARGE_FONT toggles the setting: 11 to 15, back to 11, then to 15 again. The
    // character size id and the ribbon font follow each time.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pixels);
        Command(ID_LARGE_FONT);
        EXPECT_EQ(row.largeFont, m_frame->IsLargeFont());
        EXPECT_EQ(row.size, m_frame->GetCharacterSize());
        EXPECT_EQ(kit::Dpi::Scale(row.pixels), RibbonFontHeight());
    }
}

TEST_F(CommandsTest, PagesAndTabsStayInStep)
{
    kit::Ribbon& ribbon = m_frame->GetRibbon();
    const struct {
        const char* step;
        std::function<void()> action;
        int page;
        int tab;
        bool lowerRow;
    } rows[] = {
        { "programs command", [&] { Command(ID_VIEW_PROGRAMS); }, PAGE_PROGRAMS, TAB_PROGRAMS, true },
        { "start page command", [&] { Command(ID_VIEW_START_PAGE); }, PAGE_START, TAB_START, false },
        { "cleaner tab", [&] { ClickTab(TAB_CLEANER); }, PAGE_CLEANER, TAB_CLEANER, false },
        { "programs tab", [&] { ClickTab(TAB_PROGRAMS); }, PAGE_PROGRAMS, TAB_PROGRAMS, true },
        { "import tab, no list", [&] { ClickTab(TAB_IMPORT); }, PAGE_IMPORT, TAB_IMPORT, false },
        { "help tab", [&] { ClickTab(TAB_HELP); }, PAGE_IMPORT, TAB_HELP, false },
        { "start tab", [&] { ClickTab(TAB_START); }, PAGE_START, TAB_START, false },
    };
    // After each step the frame's page, the ribbon's tab and the tab control's own selection must
    // agree. The help tab keeps the import page shown before it, and only the programs page shows
    // the splitter's lower row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        row.action();
        EXPECT_EQ(row.page, m_frame->GetCurrentPage());
        EXPECT_EQ(row.tab, ribbon.GetSelectedTab());
        EXPECT_EQ(static_cast<LRESULT>(row.tab), SendMessageW(ribbon.TabControl(), TCM_GETCURSEL, 0, 0));
        EXPECT_EQ(row.lowerRow, m_frame->GetSplitter().IsRowShown(1));
    }
}

TEST_F(CommandsTest, LinkCommandsOpenOnlyWebAddresses)
{
    // The three link commands open their addresses from the string resources, in the order sent.
    Command(ID_HELP_TOPICS);
    Command(ID_HELP_PRIVACY);
    Command(ID_DOWNLOAD_PACKS);
    EXPECT_EQ((std::vector<std::wstring> { kit::ResourceChain::String(IDS_URL_HELP),
                  kit::ResourceChain::String(IDS_URL_PRIVACY), kit::ResourceChain::String(IDS_URL_PACKS) }),
        StartedFiles());
    // Cleared so that the single start counted at the end can only come from the accepted address.
    m_starts.clear();
    // An empty string, a local path, a network path, and file: and javascript: addresses are all
    // refused.
    for (const wchar_t* address :
        { L"", L"C:\\Windows\\notepad.exe", L"\\\\server\\share\\x.exe", L"file:///C:/x", L"javascript:alert(1)" })
        EXPECT_FALSE(m_frame->OpenURL(address)) << testing::PrintToString(std::wstring(address));
    // The scheme check ignores case: HTTPS in capitals is accepted.
    EXPECT_TRUE(m_frame->OpenURL(L"HTTPS://example.com/a"));
    EXPECT_EQ(1u, m_starts.size());
}

TEST_F(CommandsTest, QuittingDeletesOnlyTheCleanersRemovalFiles)
{
    // Only files named like del0.reg and del12.reg are removed. delivery.txt, keep.reg and
    // model.xsl stay.
    for (const wchar_t* name : { L"del0.reg", L"del12.reg", L"delivery.txt", L"keep.reg", L"model.xsl" })
        ASSERT_TRUE(m_folder.WriteFile(name, "REGEDIT4\r\n"));
    // A directory that carries a removal file's name stays too.
    ASSERT_TRUE(CreateDirectoryW(m_folder.File(L"del9.reg").c_str(), nullptr));
    // Called directly rather than by quitting. FrameTest gave the frame the scratch folder as its
    // removal folder.
    m_frame->DeleteRegistryFiles();
    const struct {
        const wchar_t* name;
        bool exists;
    } rows[] = { { L"del0.reg", false }, { L"del12.reg", false }, { L"delivery.txt", true }, { L"keep.reg", true },
        { L"model.xsl", true }, { L"del9.reg", true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.name)));
        EXPECT_EQ(row.exists, GetFileAttributesW(m_folder.File(row.name).c_str()) != INVALID_FILE_ATTRIBUTES);
    }
}
