// The transformed pages' scripts in the system's real JScript: the script
// blocks and every onclick handler run with window, document and external
// as the page would see them (external is the real bridge, the frame a
// recording fake, the document a small stand-in without layout).
#include "views/html/ImpIDispatch.h"
#include "views/html/ScriptCall.h"
#include "views/html/XMLMan.h"

#include "PageFixtures.h"
#include "RecordingFrame.h"
#include "ScriptHost.h"
#include "ScriptObject.h"
#include "foundation/ResourceModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

namespace {

// Truncates each wchar_t to a char for trace labels.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Works left to right, and at each position the first matching entity wins. The output is never
// scanned again, so "&amp;lt;" becomes "&lt;", not "<". Any other character is copied as it is.
std::wstring DecodeEntities(const std::wstring& text)
{
    static const std::pair<const wchar_t*, const wchar_t*> kEntities[] = { { L"&quot;", L"\"" }, { L"&lt;", L"<" },
        { L"&gt;", L">" }, { L"&#39;", L"'" }, { L"&apos;", L"'" }, { L"&amp;", L"&" } };
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& entity : kEntities) {
            if (text.compare(i, wcslen(entity.first), entity.first) == 0) {
                out += entity.second;
                i += wcslen(entity.first);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// The search ignores case. It returns capture group 1 of each match, in order; every pattern here
// has exactly one group.
std::vector<std::wstring> Matches(const std::wstring& html, const wchar_t* pattern)
{
    std::vector<std::wstring> found;
    const std::wregex expression(pattern, std::regex::icase);
    for (std::wsregex_iterator it(html.begin(), html.end(), expression), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

// One page as a browser would run it.
class CPageRun {
public:
    // The frame is wired into the bridge first, so any call through window.external or the
    // top-level external lands in the recording frame.
    CPageRun()
    {
        m_bridge.SetFrame(&m_frame);
        m_window.SetObject(L"external", &m_bridge);
        m_host.AddItem(L"window", &m_window);
        m_host.AddItem(L"external", &m_bridge);
        m_host.AddItem(L"document", m_document.Dispatch());
    }

    // Every script block in page order; the first failing one is reported.
    void RunScripts(const std::wstring& html)
    {
        // [\s\S]*? matches across lines and stops at the nearest </script>, so each block is run
        // on its own.
        for (const std::wstring& script : Matches(html, L"<script[^>]*>([\\s\\S]*?)</script>")) {
            EXPECT_EQ(S_OK, m_host.Run(script)) << Narrow(script) << " " << Narrow(m_host.LastError());
        }
    }

    // Every onclick handler in page order, as the body of a function (so a
    // handler may return), each reported when it fails.
    void ClickEverything(const std::wstring& html)
    {
        // A handler is taken up to the next double quote, so inner quotes must be encoded.
        // Entities are decoded before the code runs.
        for (const std::wstring& handler : Matches(html, L"onclick=\"([^\"]*)\"")) {
            const std::wstring code = L"(function(){" + DecodeEntities(handler) + L"})();";
            EXPECT_EQ(S_OK, m_host.Run(code)) << Narrow(code) << " " << Narrow(m_host.LastError());
        }
    }

    // Members are destroyed in reverse order, so m_host goes before the window, document, bridge
    // and frame it was given.
    CRecordingFrame m_frame;
    CImpIDispatch m_bridge;
    CScriptObject m_window;
    CScriptDocument m_document;
    CScriptHost m_host;
};

class PageScriptsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_texts.Loaded()); }

    // A failed transform is only an EXPECT; the test goes on with whatever html came back, and the
    // later call comparison then fails too.
    std::wstring Transform(const CXMLMan& xml, const wchar_t* sheet)
    {
        std::wstring html;
        CQlbResult result = xml.Transform(CXMLMan::StylePath(TestStylesFolder(), sheet), html);
        EXPECT_TRUE(result.m_bOk) << Narrow(result.GetText());
        return html;
    }

    CScopedOle m_ole;
    CScopedEnglishTexts m_texts;
    SPageHead m_head { TestStylesFolder(), false };
};

TEST_F(PageScriptsTest, EveryHandlerReachesTheFrameWithItsArguments)
{
    CNewsList news;
    FillNews(news);
    CSoftwareItem plain, linked, matched, unknown;
    FillPlainProgram(plain);
    FillLinkedProgram(linked);
    FillMatchedProgram(matched);
    FillPlainProgram(unknown);
    // Product id 0 makes the program unknown, and its calls are the plain ones plus
    // OpenUpdateSend.
    unknown.m_nProductId = 0;
    // An imported list's product code becomes the key as the file gives it:
    // unless its backslash is escaped too, it ends the script string and the
    // rest runs as the page's own script.
    CSoftwareItem fromFile;
    FillMatchedProgram(fromFile);
    // Expected calls for this program are only the administration and star calls, carrying this
    // whole key verbatim, so any StartScan call in the recording fails the row.
    const std::wstring fileKey = L"x\\');window.external.StartScan();//";
    fromFile.SetRegKey(fileKey);
    const std::wstring key = kFixtureKey;
    const std::wstring guid = L"{11111111-2222-3333-4444-555555555555}";
    // The three administration calls for a key, in page order.
    auto admin = [](const std::wstring& k) {
        return std::vector<std::wstring> { L"Uninstall " + k, L"Modify " + k, L"Repair " + k };
    };
    // Stars 1 to 5 are clicked in order, each call carrying the rating before and after the click.
    // For example, stars(k, 3) gives "3 1", "1 2", "2 3", "3 4", "4 5".
    auto stars = [](const std::wstring& k, int start) {
        std::vector<std::wstring> calls;
        for (int i = 1; i <= 5; ++i) {
            calls.push_back(L"RatingChange " + k + L" " + std::to_wstring(start) + L" " + std::to_wstring(i));
            start = i;
        }
        return calls;
    };
    auto join = [](std::initializer_list<std::vector<std::wstring>> parts) {
        std::vector<std::wstring> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The help URL with & and quotes and the readme path with an apostrophe and a space must
    // arrive unchanged.
    const std::vector<std::wstring> plainCalls
        = join({ { L"OpenURL http://help.example/?a=1&b='2'", L"OpenReadme C:\\Docs\\O'Brien\\read me.txt" },
            admin(key), stars(key, 3), { L"SaveNotes " + key + L" edited" } });

    // The imported program has no SaveNotes call, since its notes are read-only.
    struct Row {
        const char* name;
        const CSoftwareItem* item;
        const wchar_t* rating;
        std::vector<std::wstring> calls;
    } rows[] = {
        { "plain program, key with an apostrophe", &plain, L"3", plainCalls },
        { "links and news", &linked, L"5",
            join({ admin(guid),
                { L"OpenURL http://info.example/", L"OpenURL http://dl.example/setup.exe",
                    L"OpenURL http://dl.example/direct.exe", L"OpenURL http://shop.example/0",
                    L"OpenURL http://shop.example/12", L"OpenURL http://news.example/item?id=7&lang=en" },
                stars(guid, 5), { L"SaveNotes " + guid + L" edited" } }) },
        { "imported program, notes read-only", &matched, L"0",
            join({ admin(L"Import;32936;0"), stars(L"Import;32936;0", 0) }) },
        { "unknown to the service", &unknown, L"3", join({ plainCalls, { L"OpenUpdateSend " + key } }) },
        { "key from a file with a backslash and an apostrophe", &fromFile, L"0",
            join({ admin(fileKey), stars(fileKey, 0) }) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CXMLMan xml;
        ASSERT_TRUE(xml.BuildDetails(m_head, row.item, &news).m_bOk);
        const std::wstring html = Transform(xml, kDetailsStyleSheet);
        CPageRun page;
        ASSERT_TRUE(page.m_host.IsReady());
        // The rating value is the start of the star sequence, and "edited" is what SaveNotes must
        // carry.
        page.m_document.Element(L"rating").SetText(L"value", row.rating);
        page.m_document.Element(L"notes").SetText(L"value", L"edited");
        page.RunScripts(html);
        page.ClickEverything(html);
        // Compares every call the handlers made, in page order.
        EXPECT_EQ(row.calls, page.m_frame.Take());
    }
}

TEST_F(PageScriptsTest, StartAndNewsPagesOpenUpdatesAndNews)
{
    CRecordingFrame frame;
    FillInstalledList(frame.m_document.m_installed);
    FillNews(frame.m_document.m_news);
    CXMLMan start;
    ASSERT_TRUE(start.BuildStartPage(&frame, TestStylesFolder()).m_bOk);
    CXMLMan news;
    ASSERT_TRUE(news.BuildServerNews(&frame, TestStylesFolder()).m_bOk);
    // News calls in page order, as the start page also lists them after its own calls.
    const std::vector<std::wstring> newsCalls = { L"OpenNews 7", L"OpenNews 0", L"OpenNews 8" };
    struct Row {
        const char* name;
        const CXMLMan* xml;
        const wchar_t* sheet;
        std::vector<std::wstring> calls;
    } rows[] = {
        { "start page", &start, kStartStyleSheet,
            { L"OnSearchForUpdates", L"OnPrograms", L"GotoUpdate 2", L"GotoUpdate 3", L"GotoUpdate 4", L"OpenNews 7",
                L"OpenNews 0", L"OpenNews 8" } },
        { "news page", &news, kNewsStyleSheet, newsCalls },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring html = Transform(*row.xml, row.sheet);
        CPageRun page;
        page.RunScripts(html);
        page.ClickEverything(html);
        EXPECT_EQ(row.calls, page.m_frame.Take());
    }
}

TEST_F(PageScriptsTest, PageTextsComeFromTheStringTable)
{
    CSoftwareItem item;
    FillLinkedProgram(item);
    CNewsList news;
    CXMLMan xml;
    ASSERT_TRUE(xml.BuildDetails(m_head, &item, &news).m_bOk);
    const std::wstring html = Transform(xml, kDetailsStyleSheet);
    std::wstring expected;
    // Each <script>t(N)</script> block names a string id. The expected text is those strings
    // concatenated in page order, and it must equal what the scripts wrote into the document.
    for (const std::wstring& id : Matches(html, L"<script[^>]*>t\\((\\d+)\\)</script>"))
        expected += LoadResString(static_cast<UINT>(std::stoi(id)));
    CPageRun page;
    page.RunScripts(html);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(expected, page.m_document.m_written);
    EXPECT_NE(std::wstring::npos, expected.find(L"Buy now"));
}

TEST_F(PageScriptsTest, ProgramCallsPageFunctionsWithArgumentsInOrder)
{
    CSoftwareItem item;
    FillLinkedProgram(item);
    CNewsList news;
    CXMLMan xml;
    ASSERT_TRUE(xml.BuildDetails(m_head, &item, &news).m_bOk);
    const std::wstring html = Transform(xml, kDetailsStyleSheet);
    CPageRun page;
    page.RunScripts(html);
    // The script engine's global object, where the page's functions are defined.
    IDispatch* script = page.m_host.Global();
    ASSERT_NE(nullptr, script);

    // changeprice puts the price into the innerText of the element named "price" plus the link id.
    EXPECT_TRUE(CallScriptFunction(script, L"changeprice", { L"12", L"9,99 \u20ac" }));
    EXPECT_EQ(L"9,99 \u20ac", page.m_document.Element(L"price12").GetText(L"innerText"));
    // changeRating 4 marks stars 1 to 4 "star on", leaves star 5 as "star", and stores "4" in the
    // rating field.
    EXPECT_TRUE(CallScriptFunction(script, L"changeRating", { L"4" }));
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(
            i <= 4 ? L"star on" : L"star", page.m_document.Element(L"star" + std::to_wstring(i)).GetText(L"className"));
    }
    EXPECT_EQ(L"4", page.m_document.Element(L"rating").GetText(L"value"));
    // An unknown function or a null script gives false. No page function called here reaches the
    // frame, so nothing is recorded.
    EXPECT_FALSE(CallScriptFunction(script, L"noSuchFunction", {}));
    EXPECT_FALSE(CallScriptFunction(nullptr, L"changeprice", { L"12", L"1" }));
    EXPECT_TRUE(page.m_frame.Take().empty());
}

} // namespace
