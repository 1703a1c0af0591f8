// The page documents and their transformation, with the system's MSXML 3.0
// and the program's own style sheets.
#include "views/html/XMLMan.h"

#include "PageFixtures.h"
#include "RecordingFrame.h"
#include "TestFixtures.h"
#include "foundation/ResourceModule.h"
#include "foundation/ScopedHandle.h"

#include <gtest/gtest.h>

#include <msxml2.h>

namespace {

// The styles folder; kHead carries the same path verbatim in its stylepath element.
const wchar_t kStyles[] = L"C:\\Program Files\\Quellbrook\\styles";
// The prolog and opening of a details document as BuildDetails writes it for m_head, whose
// large-font flag is false.
const wchar_t kHead[] = L"<?xml version=\"1.0\" encoding=\"utf-8\"?><details>"
                        L"<stylepath>C:\\Program Files\\Quellbrook\\styles</stylepath><largefont>no</largefont>";
// The four empty button blocks of a program with no info, download, buy or message links.
const wchar_t kNoLinks[] = L"<InfoButtons></InfoButtons><DownloadButtons></DownloadButtons><BuyButtons></BuyButtons>"
                           L"<MessageButtons></MessageButtons>";

// Casts each wchar_t to a char for trace messages only.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The text content of the document element after MSXML has parsed the text.
std::wstring ParsedText(const std::wstring& xml, bool* parsed)
{
    // DomFromCOM creates an MSXML DOM document, and Reset takes that pointer over. A null result
    // means no parser is available.
    CScopedComPtr<IXMLDOMDocument> document;
    document.Reset(CXMLMan::DomFromCOM());
    *parsed = false;
    if (!document)
        return std::wstring();
    VARIANT_BOOL ok = VARIANT_FALSE;
    // loadXML takes a BSTR, so the text is copied and freed right after the call.
    BSTR text = SysAllocString(xml.c_str());
    document->loadXML(text, &ok);
    SysFreeString(text);
    if (ok == VARIANT_FALSE)
        return std::wstring();
    *parsed = true;
    BSTR content = nullptr;
    // get_text gives the concatenated text of all nodes with entities and character references
    // resolved. It may leave content null.
    document->get_text(&content);
    std::wstring out = content != nullptr ? std::wstring(content, SysStringLen(content)) : std::wstring();
    // SysFreeString accepts null, so no check is needed for a document without text.
    SysFreeString(content);
    return out;
}

// OLE is needed for MSXML, and the English texts for resource strings in the goldens. m_head holds
// the styles folder with the large font off.
class XmlDocumentsTest : public testing::Test {
protected:
    CScopedOle m_ole;
    CScopedEnglishTexts m_texts;
    SPageHead m_head { kStyles, false };
};

TEST_F(XmlDocumentsTest, EscapeReplacesMarkupDropsForbiddenCharactersAndParsesBack)
{
    struct Row {
        const wchar_t* input;
        const wchar_t* escaped;
        const wchar_t* forScript;
        const wchar_t* parsed; // what the parser gives back
    } rows[] = {
        { L"M\u00fcller & S\u00f6hne <Tools>", L"M&#252;ller &amp; S&#246;hne &lt;Tools&gt;",
            L"M&#252;ller &amp; S&#246;hne &lt;Tools&gt;", L"M\u00fcller & S\u00f6hne <Tools>" },
        { L"O'Brien \"x\"", L"O&apos;Brien &quot;x&quot;", L"O\\&apos;Brien &quot;x&quot;", L"O'Brien \"x\"" },
        { L"a\\'b\\", L"a\\&apos;b\\", L"a\\\\\\&apos;b\\\\", L"a\\'b\\" },
        { L"\u00c4\u00d6\u00dc\u00df \u00e4\u00fc", L"&#196;&#214;&#220;&#223; &#228;&#252;",
            L"&#196;&#214;&#220;&#223; &#228;&#252;", L"\u00c4\u00d6\u00dc\u00df \u00e4\u00fc" },
        { L"&amp; &#228;", L"&amp;amp; &amp;#228;", L"&amp;amp; &amp;#228;", L"&amp; &#228;" },
        { L"a\u0001b\u0008c\u000b\u000c\u001fd\te", L"abcd\te", L"abcd\te", L"abcd\te" },
        { L"x\ufffe\uffffy", L"xy", L"xy", L"xy" },
        { L"a\xd800"
          L"b\xdc00"
          L"c",
            L"abc", L"abc", L"abc" },
        { L"\xd83d\xde00 \u4e2d\u20ac\u00e9", L"\xd83d\xde00 \u4e2d\u20ac\u00e9", L"\xd83d\xde00 \u4e2d\u20ac\u00e9",
            L"\xd83d\xde00 \u4e2d\u20ac\u00e9" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.escaped));
        EXPECT_EQ(row.escaped, CXMLMan::Escape(row.input));
        EXPECT_EQ(row.forScript, CXMLMan::EscapeForScript(row.input));
        bool parsed = false;
        // Wrapping the escaped text in an element and parsing it proves it is well-formed XML. It
        // also proves the parser gives back the input minus the dropped characters.
        EXPECT_EQ(row.parsed, ParsedText(L"<a>" + CXMLMan::Escape(row.input) + L"</a>", &parsed));
        EXPECT_TRUE(parsed);
    }
}

TEST_F(XmlDocumentsTest, UpdateRatio)
{
    // The rows agree with 16 * updates / apps rounded to the nearest whole number, capped at 16
    // and at least 1 once there is an update. With no apps, negative apps or no updates the ratio
    // is 0. For example 3 apps with 1 update give 5.33, which rounds to 5; 10 apps with 12 updates
    // give 19.2, capped to 16; 200 apps with 1 update give 0.08, raised to 1.
    struct Row {
        int apps, updates, ratio;
    } rows[] = { { 0, 0, 0 }, { 0, 5, 0 }, { -3, 1, 0 }, { 10, 10, 16 }, { 10, 12, 16 }, { 20, 1, 1 }, { 200, 1, 1 },
        { 200, 0, 0 }, { 100, 50, 8 }, { 3, 1, 5 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.apps << " apps, " << row.updates << " updates");
        EXPECT_EQ(row.ratio, CXMLMan::GetUpdateRatio(row.apps, row.updates));
    }
}

TEST_F(XmlDocumentsTest, DetailsDocumentGoldens)
{
    ASSERT_TRUE(m_texts.Loaded());
    CNewsList news;
    FillNews(news);
    CSoftwareItem plain, linked, matched;
    FillPlainProgram(plain);
    FillLinkedProgram(linked);
    FillMatchedProgram(matched);
    // The goldens show which escaping each field gets. prodkey and readme's cmd use the script
    // form, with &apos; preceded by a backslash and doubled backslashes in cmd. name, publisher,
    // helplink and readme's display use plain Escape. A program with a newer version gets an empty
    // outofdate element in its update block.
    struct Row {
        const char* name;
        const CSoftwareItem* item;
        std::wstring golden;
    } rows[] = {
        { "no links, readme, escapes", &plain,
            std::wstring(kHead)
                + L"<software><installed><name>M&#252;ller &amp; S&#246;hne &lt;Tools&gt;</name><id>4711</id>"
                  L"<prodkey>O\\&apos;Brien Tools</prodkey><version>1.0.2</version>"
                  L"<publisher>M&#252;ller &quot;Software&quot;</publisher>"
                  L"<helplink>http://help.example/?a=1&amp;b=&apos;2&apos;</helplink>"
                  L"<readme><display>C:\\Docs\\O&apos;Brien\\read me.txt</display>"
                  L"<cmd>C:\\\\Docs\\\\O&apos;Brien\\\\read me.txt</cmd></readme>"
                  L"<description>LineTwo \u4e2d\u20ac</description><notes>my notes</notes><date>03/05/11</date>"
                  L"<size>999 KB</size><rating>3</rating><avrating>4</avrating>"
                + kNoLinks + L"</installed><update><version>1.0.2</version></update></software></details>" },
        { "links, news, update, stand-in date", &linked,
            std::wstring(kHead)
                + L"<software><installed><name>Linked</name><id>4712</id>"
                  L"<prodkey>{11111111-2222-3333-4444-555555555555}</prodkey><version>1.0</version><notes></notes>"
                  L"<size>0.98 MB</size><rating>5</rating><avrating>0</avrating>"
                  L"<InfoButtons><InfoButton><Url>http://info.example/</Url><Type>home</Type>"
                  L"<DisplayUrl>info.example</DisplayUrl><DisplayName>Home page</DisplayName><Culture>en</Culture>"
                  L"</InfoButton></InfoButtons>"
                  L"<DownloadButtons><DownloadButton><Url>http://dl.example/setup.exe</Url><Size>12.50 MB</Size>"
                  L"<DisplayName>Setup</DisplayName></DownloadButton><DownloadButton>"
                  L"<Url>http://dl.example/direct.exe</Url><DisplayName>Direct</DisplayName></DownloadButton>"
                  L"</DownloadButtons>"
                  L"<BuyButtons><BuyButton><Url>http://shop.example/0</Url><DisplayName>Shop</DisplayName></BuyButton>"
                  L"<BuyButton><Url>http://shop.example/12</Url><PictureUrl>http://shop.example/12.png</PictureUrl>"
                  L"<DisplayName>Shop</DisplayName><LinkId>12</LinkId></BuyButton></BuyButtons>"
                  L"<MessageButtons><MessageButton><Url>http://news.example/item?id=7&amp;lang=en</Url>"
                  L"<Type>info</Type><Title>Version 2.0 &amp; more</Title><Culture>en</Culture></MessageButton>"
                  L"</MessageButtons></installed>"
                  L"<update><outofdate /><version>2.0</version><size>12.50 MB</size></update></software></details>" },
        { "matched, no size, no current version", &matched,
            std::wstring(kHead)
                + L"<software><installed><name>Imported</name><id>4713</id><prodkey>Import;32936;0</prodkey>"
                  L"<version>3.1</version><notes><disable> </disable></notes><date></date>"
                  L"<rating>0</rating><avrating>0</avrating>"
                + kNoLinks + L"</installed><update><version>3.1</version></update></software></details>" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new CXMLMan each row, so no text from an earlier document carries over.
        CXMLMan xml;
        ASSERT_TRUE(xml.BuildDetails(m_head, row.item, &news).m_bOk);
        // The whole document is compared exactly, so element order and escaping are fixed by the
        // goldens.
        EXPECT_EQ(row.golden, xml.GetText());
        std::wstring html;
        // The result HTML is not checked here. Success shows the program's own details style sheet
        // accepts each document.
        CQlbResult transformed = xml.Transform(CXMLMan::StylePath(TestStylesFolder(), kDetailsStyleSheet), html);
        EXPECT_TRUE(transformed.m_bOk) << Narrow(transformed.GetText());
    }
}

TEST_F(XmlDocumentsTest, DetailsOfAProgramTheServiceDoesNotKnowKeepItsRegistryVersion)
{
    // A program with product id 0 keeps its registry version as the installed version. A known
    // product (id 7) whose installed version was not detected shows none.
    struct Row {
        const char* name;
        unsigned productId;
        bool shown;
    } rows[] = { { "unknown to the service", 0, true }, { "known, version not detected", 7, false } };
    CNewsList news;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // After a search that gave no installed version.
        CSoftwareItem item;
        item.SetRegKey(L"Tool");
        item.m_nInstalledHere = 1;
        item.m_nProductId = row.productId;
        item.SetRegVersionText(L"2.5", false);
        item.m_nServerUpdate = 1;
        CXMLMan xml;
        ASSERT_TRUE(xml.BuildDetails(m_head, &item, &news).m_bOk);
        // Matching right after </prodkey> pins the version to the installed block, not the update
        // block.
        EXPECT_EQ(row.shown, xml.GetText().find(L"</prodkey><version>2.5</version>") != std::wstring::npos);
    }
}

TEST_F(XmlDocumentsTest, DetailsVersionOfTheUpdateAndNoGeneralNews)
{
    ASSERT_TRUE(m_texts.Loaded());
    const std::wstring unknown = L"<update><version>" + LoadResString(164) + L"</version></update>";
    // Without a current version, product id 1 shows the installed 1.5 as the update version, and
    // product id 0 shows resource text 164.
    struct Row {
        const char* name;
        unsigned productId;
        const wchar_t* current;
        std::wstring update;
    } rows[] = {
        { "current version given", 1, L"2.0", L"<update><version>2.0</version></update>" },
        { "status 0 shows its own version", 1, L"", L"<update><version>1.5</version></update>" },
        { "other status shows Unknown", 0, L"", unknown },
    };
    // General news (product id 0) are no program's news, also not of one the service does not know.
    CNewsList news;
    FillNews(news);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSoftwareItem item;
        item.SetRegKey(L"Tool");
        item.m_nInstalledHere = 1;
        item.m_nProductId = row.productId;
        item.SetInstalledVersion(L"1.5");
        item.SetCurrentVersion(row.current);
        CXMLMan xml;
        ASSERT_TRUE(xml.BuildDetails(m_head, &item, &news).m_bOk);
        // Appending </software> anchors the match to the update block, which closes the document's
        // software element.
        EXPECT_NE(std::wstring::npos, xml.GetText().find(row.update + L"</software>"));
        // FillNews includes general news, yet no program gets a message button from it.
        EXPECT_NE(std::wstring::npos, xml.GetText().find(L"<MessageButtons></MessageButtons>"));
    }
}

// No program selected (none taken yet, or its row hidden by the filter):
// the details page shows nothing of one.
TEST_F(XmlDocumentsTest, DetailsWithoutASelectedProgramShowNone)
{
    CNewsList news;
    CSoftwareItem none;
    CXMLMan xml;
    // A default-constructed item counts as no selection: building still succeeds but writes no
    // software element.
    ASSERT_TRUE(xml.BuildDetails(m_head, &none, &news).m_bOk);
    EXPECT_EQ(std::wstring::npos, xml.GetText().find(L"<software>"));
    std::wstring html;
    // The style sheet must still accept the document, and its output has no heading or table for a
    // program.
    CQlbResult transformed = xml.Transform(CXMLMan::StylePath(TestStylesFolder(), kDetailsStyleSheet), html);
    ASSERT_TRUE(transformed.m_bOk) << Narrow(transformed.GetText());
    EXPECT_EQ(std::wstring::npos, html.find(L"<h1")) << Narrow(html);
    EXPECT_EQ(std::wstring::npos, html.find(L"<table")) << Narrow(html);
}

TEST_F(XmlDocumentsTest, MissingFrameDocumentOrProgramLeavesTheTextAlone)
{
    CRecordingFrame frame;
    CSoftwareItem item;
    FillPlainProgram(item);
    // Each row leaves out one of frame, document or selected program. The build fails with a
    // message naming XMLMan and the missing piece, and the text built before stays as it was.
    struct Row {
        const char* name;
        IFrameOperations* frame;
        bool hasDocument;
        const CSoftwareItem* selected;
        const wchar_t* missing;
    } rows[] = {
        { "no frame", nullptr, true, &item, L"MainFrm" },
        { "no document", &frame, false, &item, L"Doc" },
        { "no program", &frame, true, nullptr, L"SwItem" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frame.m_bHasDocument = row.hasDocument;
        frame.m_pSelected = row.selected;
        CXMLMan xml;
        // Gives the object some text first, so the check below can prove a failed build does not
        // overwrite it.
        xml.BeginExport(L"before");
        const std::wstring before = xml.GetText();
        // This overload reads the document and the selected program from the frame instead of
        // taking them as arguments.
        CQlbResult result = xml.BuildDetails(row.frame, kStyles);
        EXPECT_FALSE(result.m_bOk);
        EXPECT_NE(std::wstring::npos, result.GetText().find(L"XMLMan"));
        EXPECT_NE(std::wstring::npos, result.GetText().find(row.missing)) << Narrow(result.GetText());
        EXPECT_EQ(before, xml.GetText());
    }
    frame.m_bHasDocument = true;
    // With no installed list in the frame's document, building the start page fails naming SwList.
    // A new CXMLMan keeps its text empty.
    frame.m_document.m_bHasInstalled = false;
    CXMLMan xml;
    CQlbResult result = xml.BuildStartPage(&frame, kStyles);
    EXPECT_NE(std::wstring::npos, result.GetText().find(L"SwList"));
    EXPECT_TRUE(xml.GetText().empty());
}

TEST_F(XmlDocumentsTest, StartDocumentCountsUpdateListAndNews)
{
    CSoftwareList installed;
    FillInstalledList(installed);
    // Newest first, as the document hands them out, with one excluded program.
    CSoftwareList updates(false);
    // The update list is filled in the given order. Index 1 does not appear in either expected
    // updatelist, so the document leaves it out.
    for (size_t index : { 2, 3, 1, 4 })
        updates.Add(installed.GetAt(index));
    CNewsList news;
    FillNews(news);
    struct Row {
        bool hideSystem;
        const wchar_t* countings;
        const wchar_t* updateList;
    } rows[] = {
        { false, L"<countings><apps>4</apps><updates>3</updates><important>1</important><apps_ratio>12</apps_ratio>",
            L"<updatelist><update new=\"true\"><update_id>3</update_id><name>Newer &amp; important</name>"
            L"<version>3.0</version></update><update><update_id>4</update_id><name>System update</name>"
            L"<version>4.0</version></update><update><update_id>2</update_id><name>Older update</name>"
            L"<version>2.0</version></update></updatelist>" },
        { true, L"<countings><apps>3</apps><updates>2</updates><important>1</important><apps_ratio>11</apps_ratio>",
            L"<updatelist><update new=\"true\"><update_id>3</update_id><name>Newer &amp; important</name>"
            L"<version>3.0</version></update><update><update_id>2</update_id><name>Older update</name>"
            L"<version>2.0</version></update></updatelist>" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hideSystem ? "hiding system programs" : "showing system programs");
        SStartPageData data;
        data.m_pInstalled = &installed;
        data.m_pUpdates = &updates;
        data.m_pNews = &news;
        // Contains < and >, so the check below proves lastupdate is escaped.
        data.m_sLastScan = L"05.03.2011 <12:00>";
        data.m_bHideSystem = row.hideSystem;
        CXMLMan xml;
        ASSERT_TRUE(xml.BuildStartPage(SPageHead { kStyles, true }, data).m_bOk);
        const std::wstring& text = xml.GetText();
        // Position 0 requires the prolog and the start element to open the text with nothing
        // before them.
        EXPECT_EQ(0u, text.find(L"<?xml version=\"1.0\" encoding=\"utf-8\"?><start><stylepath>"));
        EXPECT_NE(std::wstring::npos, text.find(L"<largefont>yes</largefont><data>" + std::wstring(row.countings)));
        EXPECT_NE(std::wstring::npos,
            text.find(L"</countings><lastupdate>05.03.2011 &lt;12:00&gt;</lastupdate><build>15.0.1962</build>"
                + std::wstring(row.updateList) + L"<newslist><news><id>7</id>"));
        EXPECT_NE(std::wstring::npos, text.find(L"<news new=\"true\"><id>8</id><title>General &lt;news&gt;</title>"));
        const std::wstring end = L"</newslist></data></start>";
        // The last occurrence must sit at the very end, so nothing follows the closing tags.
        EXPECT_EQ(text.size() - end.size(), text.rfind(end));
        std::wstring html;
        EXPECT_TRUE(xml.Transform(CXMLMan::StylePath(TestStylesFolder(), kStartStyleSheet), html).m_bOk);
    }

    // Without news the block is left out; the frame's own data asks for the
    // start page's selection.
    CRecordingFrame frame;
    // Only the installed list is filled. Through the frame, no last scan gives an empty
    // lastupdate, and no news gives an empty newslist rather than none.
    FillInstalledList(frame.m_document.m_installed);
    CXMLMan xml;
    ASSERT_TRUE(xml.BuildStartPage(&frame, kStyles).m_bOk);
    EXPECT_NE(std::wstring::npos, xml.GetText().find(L"<lastupdate></lastupdate>"));
    EXPECT_NE(std::wstring::npos, xml.GetText().find(L"</updatelist><newslist></newslist></data>"));
    // The frame's document records the flags of each news request. Exactly one request is made,
    // with the flags value shown.
    EXPECT_EQ(std::vector<int> { 0x30 }, frame.m_document.m_newsFlags);
    SStartPageData data;
    data.m_pInstalled = &installed;
    // With only the installed list given, the update list is empty and the newslist block is left
    // out entirely.
    ASSERT_TRUE(xml.BuildStartPage(m_head, data).m_bOk);
    EXPECT_NE(std::wstring::npos, xml.GetText().find(L"<updatelist></updatelist></data></start>"));
}

TEST_F(XmlDocumentsTest, TransformFailures)
{
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"bad.xsl", "this is not a style sheet"));
    ASSERT_TRUE(folder.WriteFile(L"ignore.xsl",
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:template match=\"/\">ignore</xsl:template></xsl:stylesheet>"));
    CXMLMan good;
    // BuildServerNews with no news still gives a complete, well-formed document for the failure
    // rows.
    good.BuildServerNews(m_head, nullptr);
    CXMLMan illFormed;
    // BeginExport without EndExport leaves the document unclosed, so MSXML's loadXML rejects it.
    illFormed.BeginExport(L"never closed");
    struct Row {
        const char* name;
        const CXMLMan* xml;
        std::wstring path;
        int code;
        const wchar_t* text;
    } rows[] = {
        { "empty path", &good, L"", 87, L"XSL" },
        { "missing file", &good, folder.File(L"missing.xsl"), 2, L"" },
        { "ill-formed document", &illFormed, folder.File(L"ignore.xsl"), 1, L"loadXML() failed" },
        { "bad style sheet", &good, folder.File(L"bad.xsl"), 1, L"load() failed" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Pre-filled so the check proves a failed transform leaves the caller's output untouched.
        std::wstring html = L"kept";
        CQlbResult result = row.xml->Transform(row.path, html);
        EXPECT_FALSE(result.m_bOk);
        EXPECT_EQ(row.code, result.m_nCode);
        EXPECT_NE(std::wstring::npos, result.GetText().find(row.text)) << Narrow(result.GetText());
        EXPECT_EQ(L"kept", html);
    }
    std::wstring html;
    // A style sheet with text output gives exactly "ignore". Transform returns the
    // transformation's output as it is, without wrapping it.
    ASSERT_TRUE(good.Transform(folder.File(L"ignore.xsl"), html).m_bOk);
    EXPECT_EQ(L"ignore", html);
}

TEST_F(XmlDocumentsTest, ExportWithAmpersandInTheTitle)
{
    ASSERT_TRUE(m_texts.Loaded());
    CXMLMan xml;
    // The title holds &, ' and <, so it tests escaping on the way into the export document.
    ASSERT_TRUE(xml.BeginExport(L"Tom & Jerry's <list>").m_bOk);
    for (const CExportData& program : ExportPrograms())
        xml.AddExportProgram(program);
    xml.EndExport();
    // The column headings come from resources 118, 170, 119, 120 and 269, in the order the
    // document writes them.
    const std::wstring strings = L"<strings><str_name>" + LoadResString(118) + L"</str_name><str_publisher>"
        + LoadResString(170) + L"</str_publisher><str_installedver>" + LoadResString(119)
        + L"</str_installedver><str_updatever>" + LoadResString(120) + L"</str_updatever><str_minupdatever>"
        + LoadResString(269) + L"</str_minupdatever></strings>";
    // A program with empty fields still writes every element, empty, so the style sheet always
    // finds each one.
    EXPECT_EQ(L"<?xml version=\"1.0\" encoding=\"utf-8\"?><export>" + strings
            + L"<title>Tom &amp; Jerry&apos;s &lt;list&gt;</title><programlist>"
              L"<program><name>M&#252;ller &amp; S&#246;hne</name><publisher>M&#252;ller</publisher>"
              L"<installedversion>1.0 &lt;beta&gt;</installedversion><updateversion>2.0</updateversion>"
              L"<minupdateversion>1.1</minupdateversion><description>Tools</description><notes>keep</notes></program>"
              L"<program><name>Plain</name><publisher></publisher><installedversion></installedversion>"
              L"<updateversion></updateversion><minupdateversion></minupdateversion><description></description>"
              L"<notes></notes></program></programlist></export>",
        xml.GetText());
    std::wstring html;
    CQlbResult result = xml.Transform(CXMLMan::StylePath(TestStylesFolder(), kExportStyleSheet), html);
    ASSERT_TRUE(result.m_bOk) << Narrow(result.GetText());
    // In the HTML, & and < stay escaped, but the apostrophe and ü come out as plain characters.
    EXPECT_NE(std::wstring::npos, html.find(L"<h1>Tom &amp; Jerry's &lt;list&gt;</h1>"));
    EXPECT_NE(std::wstring::npos, html.find(L"M\u00fcller &amp; S\u00f6hne"));
    EXPECT_NE(std::wstring::npos, html.find(L"1.0 &lt;beta&gt;"));
}

} // namespace
