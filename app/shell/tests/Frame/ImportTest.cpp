// Importing program-list files into the frame: error boxes, titles, the
// limit of open lists, and closing lists.
#include "inventory/connection/SoapCon.h"

#include "FrameFixture.h"

#include "kit/app/ResourceChain.h"
#include "kit/frame/CommandCategories.h"

namespace {

// Imports list files written to the scratch folder, then checks the frame's entries, menus and
// pages and the document's lists.
class ImportTest : public FrameTest {
protected:
    // A program-list file with programs named "<prefix> 1" .. "<prefix> n".
    std::wstring WriteList(const std::wstring& name, const std::wstring& title, int programs)
    {
        const std::wstring path = m_folder.File(name);
        CSoapCon connection;
        // Each CSoapCon step reports success in m_bOk. A failing step marks the test failed, but
        // the path is still returned.
        EXPECT_TRUE(connection.CreateProgramList(path, title).m_bOk);
        for (int i = 1; i <= programs; ++i) {
            CExportData program;
            // Programs are named after the file name, not the title: good.qpl gives "good.qpl 1",
            // "good.qpl 2" and so on.
            program.m_sName = name + L" " + std::to_wstring(i);
            program.m_sPublisher = L"Publisher";
            EXPECT_TRUE(connection.AddProgram(program).m_bOk);
        }
        EXPECT_TRUE(connection.WriteProgramList().m_bOk);
        connection.FreeProgramList();
        return path;
    }

    // As the menu shows them: an "&" of a title is text, no access key.
    std::vector<std::wstring> ImportViewCaptions()
    {
        // The menu of the import views button, built fresh and destroyed here. If none is built,
        // the list is empty.
        HMENU menu = m_frame->GetRibbon().BuildPopupMenu(ID_IMPORT_VIEWS);
        std::vector<std::wstring> captions;
        for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
            wchar_t text[128] = {};
            // Each item's text is read by position into a buffer of 128 characters.
            GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            captions.push_back(kit::PlainMenuText(text));
        }
        if (menu != nullptr)
            DestroyMenu(menu);
        return captions;
    }
};

} // namespace

TEST_F(ImportTest, BrokenFilesShowTheirBox)
{
    // Never written, so the import finds no file.
    const std::wstring missing = m_folder.File(L"missing.qpl");
    const std::wstring good = WriteList(L"good.qpl", L"Good", 3);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(good, bytes));
    // The first half of a valid list: the file exists but is defective, like the empty one.
    ASSERT_TRUE(m_folder.WriteFile(L"truncated.qpl", bytes.substr(0, bytes.size() / 2)));
    ASSERT_TRUE(m_folder.WriteFile(L"empty.qpl", ""));

    const struct {
        std::wstring path;
        UINT textId;
    } rows[] = {
        { missing, IDS_IMPORT_NOT_FOUND },
        { m_folder.File(L"truncated.qpl"), IDS_IMPORT_DEFECTIVE },
        { m_folder.File(L"empty.qpl"), IDS_IMPORT_DEFECTIVE },
    };
    // Each broken file fails with exactly one box: the resource text formatted with the path, the
    // import error caption and the error icon.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.path));
        m_boxes.clear();
        EXPECT_FALSE(m_frame->ImportProgramList(row.path));
        ASSERT_EQ(1u, m_boxes.size());
        EXPECT_EQ(kit::ResourceChain::Format(row.textId, row.path.c_str()), m_boxes[0].text);
        EXPECT_EQ(kit::ResourceChain::String(IDS_IMPORT_ERROR_CAPTION), m_boxes[0].caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), m_boxes[0].type & MB_ICONMASK);
    }
    // Failed imports leave no entry in the frame and no item in the document.
    EXPECT_TRUE(m_frame->GetImportEntries().empty());
    EXPECT_FALSE(m_doc->HasImportItems());
}

TEST_F(ImportTest, TitlesAndTheLimitOfOpenLists)
{
    const std::wstring titled = WriteList(L"titled.qpl", L"Kids & Guests", 2);
    const std::wstring untitled = WriteList(L"untitled.qpl", L"", 1);

    ASSERT_TRUE(m_frame->ImportProgramList(untitled));
    EXPECT_EQ(1, m_doc->GetImportListCount()); // the empty first list took it
    ASSERT_TRUE(m_frame->ImportProgramList(titled));
    // The same file again makes a third list. Untitled lists are numbered in order, so the
    // captions read no-title 1, the title, no-title 2.
    ASSERT_TRUE(m_frame->ImportProgramList(untitled));
    const std::wstring noTitle1 = kit::ResourceChain::Format(IDS_IMPORT_NO_TITLE, 1);
    const std::wstring noTitle2 = kit::ResourceChain::Format(IDS_IMPORT_NO_TITLE, 2);
    EXPECT_EQ((std::vector<std::wstring> { noTitle1, L"Kids & Guests", noTitle2 }), ImportViewCaptions());
    // Importing shows the import page.
    EXPECT_EQ(PAGE_IMPORT, m_frame->GetCurrentPage());

    // Lists 4 .. 11 take the remaining ids; the twelfth ends without a word.
    for (int i = 4; i <= 11; ++i)
        ASSERT_TRUE(m_frame->ImportProgramList(titled)) << i;
    // Eleven lists use the command ids up to ID_IMPORT_VIEW_LAST.
    EXPECT_EQ(ID_IMPORT_VIEW_LAST, m_frame->GetImportEntries().back().commandId);
    m_boxes.clear();
    // The twelfth import is refused silently: no box, and the count stays 11.
    EXPECT_FALSE(m_frame->ImportProgramList(titled));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(11, m_doc->GetImportListCount());
}

TEST_F(ImportTest, ClosingTheLastListKeepsItsViewForTheNextImport)
{
    const std::wstring first = WriteList(L"first.qpl", L"First", 1);
    const std::wstring second = WriteList(L"second.qpl", L"Second", 2);
    ASSERT_TRUE(m_frame->ImportProgramList(first));
    ASSERT_TRUE(m_frame->ImportProgramList(second));
    ASSERT_EQ(2u, m_frame->GetImportEntries().size());

    // The second list is shown; closing it shows the first, and its list goes.
    const ImportViewPos firstView = m_frame->GetImportEntries().front().view;
    Command(ID_IMPORT_CLOSE);
    ASSERT_EQ(1u, m_frame->GetImportEntries().size());
    EXPECT_EQ(firstView, m_frame->GetBrowserView()->GetShownImportPos());
    EXPECT_EQ(1, m_doc->GetImportListCount());
    EXPECT_EQ((std::vector<std::wstring> { L"First" }), ImportViewCaptions());

    // The last list is emptied, not removed; its view stays.
    Command(ID_IMPORT_CLOSE);
    EXPECT_TRUE(m_frame->GetImportEntries().empty());
    EXPECT_EQ(1, m_doc->GetImportListCount());
    EXPECT_FALSE(m_doc->HasImportItems());
    EXPECT_EQ(firstView, m_frame->GetBrowserView()->GetShownImportPos());
    EXPECT_FALSE(m_frame->GetSplitter().IsRowShown(1));

    // Importing after every list was closed reuses the emptied list. There is still one list, with
    // the same view and the first command id, and the lower row is shown again.
    ASSERT_TRUE(m_frame->ImportProgramList(second));
    EXPECT_EQ(1, m_doc->GetImportListCount());
    EXPECT_EQ(firstView, m_frame->GetImportEntries().front().view);
    EXPECT_EQ(ID_IMPORT_VIEW_FIRST, m_frame->GetImportEntries().front().commandId);
    EXPECT_TRUE(m_frame->GetSplitter().IsRowShown(1));
}

TEST_F(ImportTest, TheProgramsTabShowsTheInstalledProgramsFromEveryPage)
{
    ASSERT_TRUE(m_frame->ImportProgramList(WriteList(L"office.qpl", L"Office", 2)));
    ASSERT_TRUE(m_doc->HasImportItems());
    const struct {
        const char* from;
        int tab;
        int page;
    } rows[] = {
        { "the cleaner page", TAB_CLEANER, PAGE_CLEANER },
        { "the start page", TAB_START, PAGE_START },
        { "an imported list", TAB_IMPORT, PAGE_IMPORT },
    };
    // From each page, the programs tab shows the programs page with its lower row. The import made
    // first ensures a list exists to switch away from.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from);
        ClickTab(row.tab);
        ASSERT_EQ(row.page, m_frame->GetCurrentPage());
        ClickTab(TAB_PROGRAMS);
        EXPECT_EQ(PAGE_PROGRAMS, m_frame->GetCurrentPage());
        EXPECT_EQ(TAB_PROGRAMS, m_frame->GetRibbon().GetSelectedTab());
        EXPECT_TRUE(m_frame->GetSplitter().IsRowShown(1));
    }
}
