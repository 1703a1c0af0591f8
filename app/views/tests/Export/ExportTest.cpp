// The export wizard: default file names, the two export roads and their
// failures, and the wizard's pages as a user works them.
// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "views/export/ExportSaveasPage.h"
#include "views/export/ExportSheet.h"

#include "TestFixtures.h"
#include "WindowDriver.h"
#include "foundation/MessageSink.h"
#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"
#include "inventory/connection/SoapCon.h"
#include "inventory/model/SoftwareItem.h"
#include "kit/app/ResourceChain.h"
#include "kit/app/Thread.h"
#include "kit/controls/ReportGrid.h"
#include "res/resource.h"
#include "views/export/ExportFilterRecord.h"
#include "views/export/ProgramListWriter.h"
#include "views/html/XMLMan.h"

#include <gtest/gtest.h>
#include <msxml2.h>
#include <objbase.h>
#include <prsht.h>

#include <mutex>

namespace {

// This is the upper bound for each wait on a wizard window or button state, and for joining the
// driver thread, so a stuck step fails the test instead of hanging it.
const DWORD kWaitMs = 15000;
// This key has the installer product-code form. The export copies a key into the product code only
// in this form; a plain key such as AlphaKey reads back with an empty product code.
const wchar_t kMsiKey[] = L"{6F3C2A10-8B1D-4E5F-9A7B-1C2D3E4F5A6B}";
const int kWizardNext = 0x3024; // the wizard's Next button

// Builds a program whose publisher, notes, language and installed-here flag are always the same,
// so tests differ only in name, key, version and product id. Callers release the pointer into
// m_programs or keep it themselves.
std::unique_ptr<CSoftwareItem> MakeProgram(
    const std::wstring& name, const std::wstring& key, const std::wstring& version, unsigned productId)
{
    auto item = std::make_unique<CSoftwareItem>();
    item->SetDisplayName(name);
    item->SetRegKey(key);
    item->SetPublisher(L"Maker & Sons");
    item->SetInstalledVersion(version);
    item->SetNotes(L"my notes");
    item->m_nInstalledHere = 1;
    item->m_nProductId = productId;
    item->m_nLanguage = 1031;
    return item;
}

// The program's writer, whose addition number failAt (from 1) fails as
// when memory runs out; it counts the writes.
class CFailingListWriter : public CSoapConProgramListWriter {
public:
    // The counter is pre-incremented from 0, so the first call compares 1 with failAt. A failAt of
    // 0 never matches, which the last part of the failure test uses to let every addition pass.
    explicit CFailingListWriter(int failAt)
        : m_failAt(failAt)
    {
    }
    // With failAt 2, the first call counts 1 and delegates. The second counts 2 and returns an
    // error result with code 14 without adding anything.
    CQlbResult Add(const CExportData& program) override
    {
        if (++m_added != m_failAt)
            return CSoapConProgramListWriter::Add(program);
        CQlbResult result;
        QLB_SET_ERROR_CODE(result, 14, L"SoapCon");
        return result;
    }
    // Calls are counted before delegating, so a test can show that a failed addition led to no
    // Write call at all.
    CQlbResult Write() override
    {
        ++m_writes;
        return CSoapConProgramListWriter::Write();
    }
    int m_writes = 0;

private:
    int m_failAt;
    int m_added = 0;
};

// Returns a file's raw bytes as a narrow string. It serves both for byte-level checks such as the
// byte order mark and as readable output when an expectation fails.
std::string ReadAll(const std::wstring& path)
{
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

class ExportTest : public testing::Test {
protected:
    // COM is initialised apartment-threaded for MSXML and the exporter, and TearDown balances it.
    // The three programs give one key known to the service, one unknown key and one program with
    // no name.
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // One program known to the service (an MSI key), one unknown to it, one without a name.
        m_programs.Add(MakeProgram(L"zeta Tool", kMsiKey, L"2.1", 17).release());
        m_programs.Add(MakeProgram(L"Alpha", L"AlphaKey", L"1.0", 0).release());
        m_programs.Add(MakeProgram(L"", L"NamelessKey", L"", 0).release());
        // Every application message box is captured instead of shown and answered with IDOK, so
        // the wizard can run unattended. The lock is needed because the sink and Boxes() may run
        // on different threads.
        SetAppMessageBoxSink([this](const std::wstring& text, const std::wstring& caption, UINT type) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_boxes.push_back({ text, caption, type });
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The sink is cleared before COM is shut down, so no later message box reaches a lambda
        // holding this fixture.
        SetAppMessageBoxSink(nullptr);
        CoUninitialize();
    }

    struct SBox {
        std::wstring text;
        std::wstring caption;
        UINT type;
    };
    // Returns a copy taken under the lock, so the caller gets a stable snapshot while the wizard
    // thread may still add boxes.
    std::vector<SBox> Boxes()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_boxes;
    }

    // A sheet that is not shown, with all programs and the given keys selected.
    void Fill(CExportSheet& sheet, const std::vector<std::wstring>& keys, int type)
    {
        // Every program is added, but only the keys passed in are selected. Keys that match no
        // program are passed through as they are.
        for (CSoftwareItem* program : m_programs)
            sheet.AddProgram(program);
        for (const std::wstring& key : keys)
            sheet.AddSelectedKey(key);
        // The title holds a non-ASCII letter and an ampersand, so both the output encoding and XML
        // escaping are exercised.
        sheet.m_sTitle = L"Büro & Co";
        sheet.m_nExportType = type;
        // Styles come from the test program's folder; the failure test overrides this with an
        // empty folder.
        sheet.SetStylesFolder(TestProgramFolder() + L"\\styles");
    }

    CSoftwareList m_programs;
    // A temporary folder that holds every file a test writes.
    CTempFolder m_folder;
    std::mutex m_lock;
    std::vector<SBox> m_boxes;
};

} // namespace

TEST_F(ExportTest, TheDefaultFileNameComesFromTheTitle)
{
    struct SRow {
        const wchar_t* title;
        int type;
        const wchar_t* name;
    };
    // The rows show the name being cut at a colon, quote, control character, dot or other
    // character file names cannot hold, then trimmed. For example, "Office 2.0" becomes "Office
    // 2". When nothing is left, as with ".hidden", "   " or "  :x", the name falls back to list1
    // plus the type's extension.
    const SRow rows[] = {
        { L"My list: 2024", EXPORT_PROGRAM_LIST, L"My list.qpl" },
        { L".hidden", EXPORT_PROGRAM_LIST, L"list1.qpl" },
        { L"", EXPORT_PROGRAM_LIST, L"list1.qpl" },
        { L"", EXPORT_HTML, L"list1.html" },
        { L"Office 2.0", EXPORT_PROGRAM_LIST, L"Office 2.qpl" },
        { L"  Tools  ", EXPORT_HTML, L"Tools.html" },
        { L"a\tb", EXPORT_PROGRAM_LIST, L"a.qpl" },
        { L"say \"hi\"", EXPORT_PROGRAM_LIST, L"say.qpl" },
        { L"x<y>z|w?v*u/t\\s", EXPORT_PROGRAM_LIST, L"x.qpl" },
        { L"   ", EXPORT_PROGRAM_LIST, L"list1.qpl" },
        { L"  :x", EXPORT_HTML, L"list1.html" },
    };
    for (const SRow& row : rows) {
        // The title is converted to UTF-8 so gtest can name the failing row.
        SCOPED_TRACE(testing::Message() << "title " << ToUtf8(row.title).c_str());
        EXPECT_EQ(row.name, CExportSheet::DefaultFileName(row.title, row.type));
    }
}

TEST_F(ExportTest, AProgramListReadsBackWithProductCodesOnlyForInstallerKeys)
{
    CExportSheet sheet(L"Export", nullptr);
    // MissingKey matches no program and NamelessKey selects the program with no name. Neither
    // should produce a record.
    Fill(sheet, { L"AlphaKey", kMsiKey, L"MissingKey", L"NamelessKey" }, EXPORT_PROGRAM_LIST);
    CExportSaveasPage page(sheet);
    const std::wstring path = m_folder.File(L"list.qpl");
    // The page exports directly to the path, so the sheet is never shown.
    const CQlbResult result = page.Export(path);
    ASSERT_TRUE(result.m_bOk) << result.GetText().c_str();

    CSoapCon reader;
    // ReadProgramList returns the record count. The value 2 shows that only Alpha and zeta Tool
    // were written.
    ASSERT_EQ(2, reader.ReadProgramList(path));
    EXPECT_EQ(L"Büro & Co", reader.GetProgramListTitle());
    // Alpha comes back first even though zeta Tool was added first.
    const CExportData alpha = reader.GetProgram(0);
    EXPECT_EQ(L"Alpha", alpha.m_sName);
    EXPECT_EQ(L"Maker & Sons", alpha.m_sPublisher);
    EXPECT_EQ(L"", alpha.m_sProductCode);
    EXPECT_EQ(L"my notes", alpha.m_sNotes);
    // The language set by MakeProgram arrives as the record's locale id.
    EXPECT_EQ(1031, alpha.m_nLocaleId);
    const CExportData zeta = reader.GetProgram(1);
    EXPECT_EQ(L"zeta Tool", zeta.m_sName);
    EXPECT_EQ(kMsiKey, zeta.m_sProductCode);
    reader.CloseProgramList();
}

// Names, publishers and notes from the registry may hold characters XML does
// not allow: the program list drops them by the one rule, so a strict reader
// takes the file, and the list reads back with everything else of the texts.
// The HTML page gets the same texts.
TEST_F(ExportTest, TextsWithCharactersXmlDoesNotAllowGiveAListAStrictReaderTakes)
{
    // A high surrogate with no low surrogate after it, which XML does not allow.
    const std::wstring lone(1, static_cast<wchar_t>(0xD800));
    // U+FFFF and the control characters 0x01 and 0x1F all lie outside XML's allowed characters and
    // must vanish from the name.
    auto odd = MakeProgram(L"Odd\uFFFF Tool\x01\x1F", L"OddKey", L"1.0", 0);
    odd->SetPublisher(L"Maker\x0B & \uFFFESons" + lone);
    // CR, LF and tab are allowed and must survive. The backspace is dropped, and the emoji is a
    // valid surrogate pair that must be kept whole.
    odd->SetNotes(L"line 1\r\n\tline 2\x08 \U0001F600");
    m_programs.Add(odd.release());
    const std::wstring list = m_folder.File(L"odd.qpl");
    const std::wstring html = m_folder.File(L"odd.html");
    // Both export types are written from the same programs, each through its own sheet.
    for (int type : { EXPORT_PROGRAM_LIST, EXPORT_HTML }) {
        CExportSheet sheet(L"Export", nullptr);
        Fill(sheet, { L"OddKey" }, type);
        // Replaces Fill's title with one holding BEL and U+FFFF; it should read back as "List ".
        sheet.m_sTitle = L"List\x07 \uFFFF";
        CExportSaveasPage page(sheet);
        const CQlbResult result = page.Export(type == EXPORT_HTML ? html : list);
        ASSERT_TRUE(result.m_bOk) << result.GetText().c_str();
    }

    // MSXML's own DOM acts as the strict reader: load reports failure on any character XML does
    // not allow.
    CScopedComPtr<IXMLDOMDocument> document;
    document.Reset(CXMLMan::DomFromCOM());
    ASSERT_TRUE(document);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocString(list.c_str());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // The HRESULT is not checked; the loaded flag alone decides, and the file's bytes are printed
    // if it is false.
    document->load(source, &loaded);
    VariantClear(&source);
    EXPECT_EQ(VARIANT_TRUE, loaded) << ReadAll(list);

    CSoapCon reader;
    ASSERT_EQ(1, reader.ReadProgramList(list));
    // The space after "List" survives; only the BEL and U+FFFF are gone.
    EXPECT_EQ(L"List ", reader.GetProgramListTitle());
    const CExportData read = reader.GetProgram(0);
    EXPECT_EQ(L"Odd Tool", read.m_sName);
    EXPECT_EQ(L"Maker & Sons", read.m_sPublisher);
    EXPECT_EQ(L"line 1\r\n\tline 2 \U0001F600", read.m_sNotes);
    reader.CloseProgramList();

    // The HTML page must carry the same cleaned texts, with the ampersand escaped.
    const std::string page = ReadAll(html);
    EXPECT_NE(std::string::npos, page.find("Odd Tool")) << page;
    EXPECT_NE(std::string::npos, page.find("Maker &amp; Sons")) << page;
}

TEST_F(ExportTest, AnHtmlPageIsUtf8WithoutByteOrderMark)
{
    CExportSheet sheet(L"Export", nullptr);
    Fill(sheet, { kMsiKey }, EXPORT_HTML);
    CExportSaveasPage page(sheet);
    const std::wstring path = m_folder.File(L"page.html");
    const CQlbResult result = page.Export(path);
    ASSERT_TRUE(result.m_bOk) << result.GetText().c_str();
    const std::string html = ReadAll(path);
    // At least three bytes are needed so the comparison sees a full byte-order-mark-sized prefix.
    ASSERT_GE(html.size(), 3u);
    // The UTF-8 byte order mark is the three bytes EF BB BF; the page must not start with them.
    EXPECT_NE("\xEF\xBB\xBF", html.substr(0, 3));
    // The page says what it is: MSXML's own declaration names the UTF-16 of its output.
    EXPECT_NE(std::string::npos, html.find("charset=UTF-8"));
    // No "UTF-16" anywhere shows that the serializer's own declaration did not reach the file.
    EXPECT_EQ(std::string::npos, html.find("UTF-16"));
    EXPECT_NE(std::string::npos, html.find("zeta Tool"));
    // The ü of the title is C3 BC in UTF-8, and the ampersand must be escaped.
    EXPECT_NE(std::string::npos, html.find("B\xC3\xBCro &amp; Co")); // the title, as UTF-8
}

TEST_F(ExportTest, AFailedExportSaysWhyAndLeavesAPreviousFileAsItWas)
{
    // An empty folder used as the styles folder, so the HTML export finds no style sheet.
    CTempFolder noStyles;
    // Wine lets root write anywhere, so the target without write access is a
    // folder: opening it for writing is refused (access denied) everywhere.
    const std::wstring folderTarget = m_folder.File(L"target.qpl");
    // The "no write access" row depends on this directory existing under the target name.
    ASSERT_TRUE(CreateDirectoryW(folderTarget.c_str(), nullptr));
    struct SRow {
        const char* name;
        int type;
        std::wstring path;
        const char* before; // content of a previous file, null: none
        std::wstring text;
    };
    const std::wstring previous = m_folder.File(L"previous.html");
    const std::wstring fresh = m_folder.File(L"fresh.html");
    const std::wstring inMissingFolder = m_folder.File(L"missing\\list.qpl");
    // Each row gives the exact message text. A missing style sheet names the target path as
    // invalid, a missing folder gives an error number, and the folder target gives only the first
    // line.
    const SRow rows[] = {
        { "style sheet missing, previous file", EXPORT_HTML, previous, "<p>kept</p>",
            L"The program list could not be exported.\n\nInvalid path: " + previous },
        { "style sheet missing, new file", EXPORT_HTML, fresh, nullptr,
            L"The program list could not be exported.\n\nInvalid path: " + fresh },
        { "folder missing", EXPORT_PROGRAM_LIST, inMissingFolder, nullptr,
            L"The program list could not be exported.\n\nError number: 3" },
        { "no write access", EXPORT_PROGRAM_LIST, folderTarget, nullptr, L"The program list could not be exported.\n" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.before != nullptr) {
            // WriteFile takes a path relative to the folder, so the folder's path and its
            // separator are cut off.
            ASSERT_TRUE(m_folder.WriteFile(row.path.substr(m_folder.Path().size() + 1), row.before));
        }
        CExportSheet sheet(L"Export", nullptr);
        Fill(sheet, { kMsiKey }, row.type);
        // Applies to every row, overriding the styles folder set by Fill.
        sheet.SetStylesFolder(noStyles.Path());
        CExportSaveasPage page(sheet);
        const CQlbResult result = page.Export(row.path);
        EXPECT_FALSE(result.m_bOk);
        EXPECT_EQ(row.text, result.GetText());
        if (row.before != nullptr) {
            EXPECT_EQ(row.before, ReadAll(row.path)); // the previous file as it was
        } else if (row.path != folderTarget) {
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(row.path.c_str())); // nothing left behind
        }
    }
    const DWORD attributes = GetFileAttributesW(folderTarget.c_str());
    // The failed export must have left the directory in place.
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

TEST_F(ExportTest, AFailedAdditionFailsTheExportAndWritesNoPartOfTheList)
{
    struct SRow {
        const char* name;
        const char* before; // content of a previous file, null: none
    };
    const SRow rows[] = { { "new file", nullptr }, { "previous file", "<programs>kept</programs>" } };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own file name, so a previous file never leaks into the new-file row.
        const std::wstring name = std::wstring(row.before != nullptr ? L"previous" : L"new") + L".qpl";
        const std::wstring path = m_folder.File(name);
        if (row.before != nullptr) {
            ASSERT_TRUE(m_folder.WriteFile(name, row.before));
        }
        CExportSheet sheet(L"Export", nullptr);
        Fill(sheet, { L"AlphaKey", kMsiKey }, EXPORT_PROGRAM_LIST);
        CExportSaveasPage page(sheet);
        CFailingListWriter writer(2); // the first program is added, the second fails
        page.SetProgramListWriter(&writer);
        const CQlbResult result = page.Export(path);
        EXPECT_FALSE(result.m_bOk);
        EXPECT_EQ(L"The program list could not be exported.\n\nError number: 14", result.GetText());
        // Write is never reached after a failed addition, so no part of the list reaches the disk.
        EXPECT_EQ(0, writer.m_writes);
        if (row.before != nullptr) {
            EXPECT_EQ(row.before, ReadAll(path));
        } else {
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
        }
    }
    // The same writer with every addition passing writes the whole list.
    CExportSheet sheet(L"Export", nullptr);
    Fill(sheet, { L"AlphaKey", kMsiKey }, EXPORT_PROGRAM_LIST);
    CExportSaveasPage page(sheet);
    // A failAt of 0 never equals the counter, so every addition passes.
    CFailingListWriter writer(0);
    page.SetProgramListWriter(&writer);
    const std::wstring path = m_folder.File(L"whole.qpl");
    ASSERT_TRUE(page.Export(path).m_bOk);
    // The whole list takes exactly one Write, after both additions.
    EXPECT_EQ(1, writer.m_writes);
    CSoapCon reader;
    EXPECT_EQ(2, reader.ReadProgramList(path));
    reader.CloseProgramList();
}

TEST_F(ExportTest, AProgramTheServiceDoesNotKnowIsExportedWithItsRegistryVersion)
{
    struct SRow {
        const char* name;
        unsigned productId;
        const wchar_t* version; // in the exported page and the choice list
    };
    const SRow rows[] = {
        { "unknown to the service", 0, L"2.5" },
        { "known, version not detected", 17, nullptr },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        // After a search that gave no installed version.
        std::unique_ptr<CSoftwareItem> program = MakeProgram(L"Gamma", L"GammaKey", L"", row.productId);
        program->SetRegVersionText(L"2.5", false);
        // Marks the program as updated by the server, as after a search.
        program->m_nServerUpdate = 1;
        CExportSheet sheet(L"Export", nullptr);
        sheet.AddProgram(program.get());
        sheet.AddSelectedKey(L"GammaKey");
        // Product id 0 (unknown to the service) exports 2.5, while product id 17 exports an empty
        // version.
        EXPECT_EQ(std::wstring(row.version != nullptr ? row.version : L""), sheet.GetExportData(0).m_sInstalledVersion);
        // The choice list's record shows in cell 2 either the same version or the IDS_UNKNOWN
        // resource text.
        const CExportFilterRecord choice(*program, true);
        ASSERT_NE(nullptr, choice.Cell(2));
        EXPECT_EQ(row.version != nullptr ? std::wstring(row.version) : kit::ResourceChain::String(IDS_UNKNOWN),
            choice.Cell(2)->text);
    }
}

TEST_F(ExportTest, TheWizardCountsTheChosenProgramsAndWritesTheFile)
{
    // The display filter hides the programs unknown to the service (Alpha).
    SFilterSettings filter;
    // Starts from the mask value 63 and clears the bit for programs unknown to the service.
    filter.m_mask = 63 & ~(1u << STATE_UNKNOWN_TO_SERVICE);
    SExportWizardHost host;
    host.m_pPrograms = &m_programs;
    host.m_pFilter = &filter;
    host.m_sStylesFolder = TestProgramFolder() + L"\\styles";
    const std::wstring chosen = m_folder.File(L"chosen.qpl");
    SExportSaveDialog asked;
    // Stands in for the save dialog: it keeps the request for later checks, hands back the chosen
    // path and reports acceptance.
    host.m_saveDialog = [&](const SExportSaveDialog& request, std::wstring& path) {
        asked = request;
        path = chosen;
        return true;
    };

    // Records, for each step, whether the Next button reached the expected state before the
    // timeout.
    std::vector<std::pair<std::string, bool>> nextStates;
    bool alphaCheckedAtStart = true;
    std::wstring defaultPath;
    RECT pictureArea {};
    RECT picture {};
    kit::Thread driver;
    HWND sheet = nullptr;
    // Runs on the driver thread while ShowExportWizard holds this thread in its modal loop. Each
    // non-zero return names the step that failed.
    const auto drive = [&]() -> unsigned {
        const DWORD process = GetCurrentProcessId();
        HWND welcome = e2e::FindDialog(process, IDD_EXPORT_WELCOME, kWaitMs);
        if (welcome == nullptr)
            return 1;
        // The page's parent is the property sheet, which owns the Next button.
        sheet = GetParent(welcome);
        const HWND next = GetDlgItem(sheet, kWizardNext);
        // A missed state is recorded rather than failing at once, so all steps are compared
        // together after the wizard closes.
        auto waitNext = [&](const char* step, bool enabled) {
            nextStates.emplace_back(
                step, WaitFor([&] { return (IsWindowEnabled(next) != FALSE) == enabled; }, kWaitMs));
        };
        // The message is posted, not sent, so the driver does not block while the sheet changes
        // pages.
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        HWND choice = e2e::FindDialog(process, IDD_EXPORT_FILTER, kWaitMs);
        if (choice == nullptr)
            return 2;
        // The page is found as soon as its window exists; its list is made
        // and filled while it initialises.
        kit::ReportGrid* grid = nullptr;
        // Polls until the grid object exists and holds all three rows.
        if (!WaitFor(
                [&] {
                    grid = dynamic_cast<kit::ReportGrid*>(kit::Wnd::FromHandle(GetDlgItem(choice, IDC_EXPORT_LIST)));
                    return grid != nullptr && grid->Model().RowCount() == 3;
                },
                kWaitMs))
            return 3;
        // The rows are sorted by name: the nameless one, Alpha, zeta Tool.
        const auto* alpha = static_cast<const CExportFilterRecord*>(grid->Model().RowRecord(1));
        // Reads the record's state directly from the driver thread.
        alphaCheckedAtStart = alpha->IsChecked();
        waitNext("one checked at start", true);
        SendMessageW(GetDlgItem(choice, IDC_EXPORT_SELECT_NONE), BM_CLICK, 0, 0);
        waitNext("nothing selected", false);
        RECT cell = {};
        // Row 1, column 0 is Alpha's check cell; its rectangle gives the point to click.
        if (!grid->CellRect(1, 0, cell))
            return 4;
        const POINT centre = { (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 };
        // A posted down-up pair at the cell's centre toggles the check, as a user's click would.
        PostMessageW(grid->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
        PostMessageW(grid->Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
        waitNext("Alpha checked by a click", true);
        // A second identical click toggles Alpha back to unchecked.
        PostMessageW(grid->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
        PostMessageW(grid->Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
        waitNext("Alpha unchecked again", false);
        SendMessageW(GetDlgItem(choice, IDC_EXPORT_SELECT_ALL), BM_CLICK, 0, 0);
        waitNext("all selected", true);

        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        HWND title = e2e::FindDialog(process, IDD_EXPORT_TITLE, kWaitMs);
        if (title == nullptr)
            return 5;
        // The colon in "Home: PC" cuts the default name to Home.qpl on the next page.
        SendMessageW(GetDlgItem(title, IDC_EXPORT_TITLE_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Home: PC"));
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        HWND file = e2e::FindDialog(process, IDD_EXPORT_SAVEAS, kWaitMs);
        if (file == nullptr)
            return 6;
        const HWND edit = GetDlgItem(file, IDC_EXPORT_PATH);
        // The wait's result is not checked; defaultPath keeps whatever the edit shows and is
        // compared afterwards.
        WaitFor([&] { return e2e::Text(edit) == L"Home.qpl"; }, kWaitMs);
        defaultPath = e2e::Text(edit);
        // The side picture's place, in the page, and its own place.
        pictureArea = RECT { 0, 0, 67, 188 };
        MapDialogRect(file, &pictureArea);
        GetWindowRect(GetDlgItem(file, IDC_EXPORT_PICTURE), &picture);
        // Converts the picture's screen rectangle, as two points, into the page's client
        // coordinates.
        MapWindowPoints(nullptr, file, reinterpret_cast<POINT*>(&picture), 2);
        // Browse calls the host's save dialog stub, so the edit must then hold the chosen path.
        SendMessageW(GetDlgItem(file, IDC_EXPORT_BROWSE), BM_CLICK, 0, 0);
        if (e2e::Text(edit) != chosen)
            return 7;
        // Finish runs the export and raises the success message box.
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        return 0;
    };
    ASSERT_TRUE(driver.Start([&]() -> unsigned {
        const unsigned step = drive();
        // A step that failed leaves the wizard open: cancel it, or the test
        // would wait for it for ever.
        if (step != 0 && sheet != nullptr)
            PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return step;
    }));
    // Blocks in the modal wizard until the driver presses Finish or Cancel.
    const INT_PTR result = ShowExportWizard(nullptr, host);
    // Join is bounded, so a driver stuck in a wait cannot hang the test.
    ASSERT_TRUE(driver.Join(kWaitMs));
    EXPECT_EQ(0u, driver.ExitCode());
    EXPECT_EQ(IDOK, result);

    // Alpha starts unchecked because the filter hides it.
    EXPECT_FALSE(alphaCheckedAtStart);
    const std::vector<std::pair<std::string, bool>> expected
        = { { "one checked at start", true }, { "nothing selected", true }, { "Alpha checked by a click", true },
              { "Alpha unchecked again", true }, { "all selected", true } };
    EXPECT_EQ(expected, nextStates);
    EXPECT_EQ(L"Home.qpl", defaultPath);
    // The 100 x 354 picture whole, in its own proportions, as high as its place.
    EXPECT_EQ(0, picture.left);
    EXPECT_EQ(0, picture.top);
    EXPECT_EQ(pictureArea.bottom, picture.bottom);
    EXPECT_LE(picture.right, pictureArea.right);
    // The picture keeps its proportions to within half a pixel of height. For example, at a height
    // of 300 pixels the width must be about 84.7, with a tolerance of 0.5/300 on the ratio.
    EXPECT_NEAR(100.0 / 354.0, static_cast<double>(picture.right) / picture.bottom, 0.5 / picture.bottom);
    EXPECT_EQ(L"qpl", asked.m_sDefaultExtension);
    EXPECT_EQ(L"Quellbrook program list (*.qpl)|*.qpl|all files (*.*)|*.*||", asked.m_sFilter);
    EXPECT_EQ(static_cast<DWORD>(OFN_OVERWRITEPROMPT), asked.m_dwFlags & OFN_OVERWRITEPROMPT);
    // The last nine characters show that a full path ending in the default name was offered.
    EXPECT_EQ(L"\\Home.qpl", asked.m_sFileName.substr(asked.m_sFileName.size() - 9));

    const std::vector<SBox> boxes = Boxes();
    // Exactly one box is expected: the success message from Finish.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"The program list was exported successfully.", boxes[0].text);
    EXPECT_EQ(L"Export", boxes[0].caption);
    CSoapCon reader;
    ASSERT_EQ(2, reader.ReadProgramList(chosen)); // the nameless program has no record
    EXPECT_EQ(L"Home: PC", reader.GetProgramListTitle());
    EXPECT_EQ(L"Alpha", reader.GetProgram(0).m_sName);
    EXPECT_EQ(L"zeta Tool", reader.GetProgram(1).m_sName);
    reader.CloseProgramList();
}
