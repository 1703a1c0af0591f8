// The page views' decisions around a loaded document: what a completed
// document gets, the prices and ratings of the details page, and the fixed
// answers of the second site. The document is a stand-in (contract tests:
// the browser here never yields one); the events go through the view's real
// event sink.
#include "views/html/CustomControlSite.h"
#include "views/html/ImpIDispatch.h"
#include "views/html/QlbDetailsView.h"

#include "FakeDocument.h"
#include "PageFixtures.h"
#include "RecordingFrame.h"
#include "res/resource.h"
#include "foundation/ResourceModule.h"

#include <gtest/gtest.h>

#include <exdispid.h>

namespace {

// Truncates each wchar_t to a char; used only for trace labels.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The details view with a stand-in document and recorded page-function calls.
class CTestDetailsView : public CQlbDetailsView {
public:
    using CQlbDetailsView::CQlbDetailsView;

    // Hands out an added reference on each call, the usual rule for a returned interface. It
    // returns null while no document is set.
    IDispatch* GetHtmlDocument() const override
    {
        if (m_pDocument == nullptr)
            return nullptr;
        m_pDocument->AddRef();
        return m_pDocument;
    }
    // Instead of running script it records the name and arguments joined by spaces, such as
    // "changeprice 12 9,99", and always reports success.
    BOOL CallScript(const std::wstring& name, const std::vector<std::wstring>& args) override
    {
        std::wstring call = name;
        for (const std::wstring& arg : args)
            call += L" " + arg;
        m_scriptCalls.push_back(call);
        return TRUE;
    }

    // Borrowed: a test points it at a document on its own stack and sets it back to null before
    // that document goes away.
    IDispatch* m_pDocument = nullptr;
    std::vector<std::wstring> m_scriptCalls;
};

class PageViewsTest : public testing::Test {
protected:
    // Texts must be loaded first for the resource strings. The context and the selected program
    // are filled in before the view is constructed from the context.
    void SetUp() override
    {
        ASSERT_TRUE(m_texts.Loaded());
        m_parent = CreateWindowExW(
            0, L"STATIC", L"pages", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        m_context.m_pFrame = &m_frame;
        m_context.m_pBridge = &m_bridge;
        m_context.m_sStylesFolder = TestStylesFolder();
        FillLinkedProgram(m_program);
        m_frame.m_pSelected = &m_program;
        m_view = std::make_unique<CTestDetailsView>(m_context);
        ASSERT_TRUE(m_view->CreatePage(m_parent, RECT { 0, 0, 600, 400 }, 1, nullptr));
    }
    void TearDown() override
    {
        // The view is destroyed before its parent window.
        m_view.reset();
        if (m_parent != nullptr)
            DestroyWindow(m_parent);
    }

    // DocumentComplete (259) as the browser fires it: (browser, URL).
    void FireDocumentComplete(const wchar_t* url)
    {
        // The sink comes with a reference, which is released at the end of the method.
        IDispatch* sink = m_view->Host().EventSink();
        ASSERT_NE(nullptr, sink);
        VARIANT address;
        VariantInit(&address);
        address.vt = VT_BSTR;
        address.bstrVal = SysAllocString(url);
        // The URL is passed by reference, wrapping a VARIANT as the browser passes it. The wrapper
        // owns nothing, so only address is cleared, which frees the BSTR.
        VARIANT byRef;
        VariantInit(&byRef);
        byRef.vt = VT_BYREF | VT_VARIANT;
        byRef.pvarVal = &address;
        VARIANT browser;
        VariantInit(&browser);
        browser.vt = VT_DISPATCH;
        browser.pdispVal = nullptr;
        // DISPPARAMS lists arguments in reverse order, so args[0] is the last parameter (the URL)
        // and args[1] the first (the browser, null here).
        VARIANT args[2] = { byRef, browser };
        DISPPARAMS params = { args, nullptr, 2, 0 };
        EXPECT_EQ(S_OK,
            sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
        VariantClear(&address);
        sink->Release();
    }

    CScopedOle m_ole;
    CScopedEnglishTexts m_texts;
    CRecordingFrame m_frame;
    CImpIDispatch m_bridge;
    SViewContext m_context;
    CSoftwareItem m_program;
    HWND m_parent = nullptr;
    std::unique_ptr<CTestDetailsView> m_view;
};

// Rows: a blank document gets the content once, one with a body gets nothing, and content of
// exactly "ignore" suppresses loading while "ignore " with a trailing space does not. A URL on the
// product path gets nothing, whereas a host that merely starts with the same name is treated like
// any other page.
TEST_F(PageViewsTest, CompletedDocumentGetsTheContentUnlessProductPageOrIgnore)
{
    struct Row {
        const wchar_t* url;
        const wchar_t* content;
        const wchar_t* saved;
        int loads;
    } rows[] = {
        { L"about:blank", L"<p>page</p>", L"", 1 },
        { L"about:blank", L"<p>page</p>", L"<HTML></HTML>", 1 },
        { L"about:blank", L"<p>page</p>", L"<html><body>shown</body></html>", 0 },
        { L"about:blank", L"ignore", L"", 0 },
        { L"about:blank", L"ignore ", L"", 1 },
        { L"https://www.quellbrook.example/product/12", L"<p>page</p>", L"", 0 },
        { L"https://www.quellbrook.example.evil/", L"<p>page</p>", L"", 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.url) + " " + Narrow(row.content));
        CFakeDocument document(row.saved);
        m_view->m_pDocument = &document;
        m_view->SetContent(row.content);
        FireDocumentComplete(row.url);
        EXPECT_EQ(row.loads, document.m_loads);
        // Reset before this row's document leaves scope, so the view never holds its address
        // afterwards.
        m_view->m_pDocument = nullptr;
    }
}

TEST_F(PageViewsTest, DetailsPageAsksForPricesOnceLoadedAndSetsThem)
{
    // The view made in SetUp is the one Current reports.
    EXPECT_EQ(m_view.get(), CQlbDetailsView::Current());
    // Before DocumentComplete the page is not loaded, so ChangePrice fails and runs no script.
    EXPECT_FALSE(m_view->ChangePrice(12, L"9,99")) << "page not loaded";
    EXPECT_TRUE(m_view->m_scriptCalls.empty());

    FireDocumentComplete(L"about:blank");
    EXPECT_TRUE(m_view->IsPageLoaded());
    // Only the purchase link with a link id is asked for.
    EXPECT_EQ(std::vector<std::wstring> { L"GetPrice {11111111-2222-3333-4444-555555555555} 12" }, m_frame.Take());

    // Link id 12 passes the price through unchanged. An empty price is replaced by the
    // IDS_PRICE_NOT_FOUND text. Link ids 0 and -3 are refused with no call.
    struct Row {
        int linkId;
        const wchar_t* price;
        BOOL result;
        std::wstring call;
    } rows[] = {
        { 12, L"9,99 \u20ac", TRUE, L"changeprice 12 9,99 \u20ac" },
        { 12, L"", TRUE, L"changeprice 12 " + LoadResString(IDS_PRICE_NOT_FOUND) },
        { 0, L"1", FALSE, L"" },
        { -3, L"1", FALSE, L"" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.linkId);
        m_view->m_scriptCalls.clear();
        EXPECT_EQ(row.result, m_view->ChangePrice(row.linkId, row.price));
        EXPECT_EQ(row.call.empty() ? std::vector<std::wstring> {} : std::vector<std::wstring> { row.call },
            m_view->m_scriptCalls);
    }
    // Pins the English text, so the second row's expectation cannot pass with an empty string.
    EXPECT_EQ(L"Price not found", LoadResString(IDS_PRICE_NOT_FOUND));

    m_view->m_scriptCalls.clear();
    // Rating 0 is refused; 4 becomes "changeRating 4", with the capital R unlike changeprice.
    EXPECT_FALSE(m_view->ChangeRating(0));
    EXPECT_TRUE(m_view->ChangeRating(4));
    EXPECT_EQ(std::vector<std::wstring> { L"changeRating 4" }, m_view->m_scriptCalls);

    // A new page is not loaded until its document completes.
    m_view->EnableRefresh(true);
    // With refresh enabled, Refresh starts a new page and clears the loaded state, so price calls
    // fail until the next DocumentComplete.
    m_view->Refresh();
    EXPECT_FALSE(m_view->IsPageLoaded());
    EXPECT_FALSE(m_view->ChangePrice(12, L"1"));
}

TEST_F(PageViewsTest, SecondSiteGivesFixedAnswers)
{
    CCustomControlSite site(&m_view->Host(), &m_bridge);
    DOCHOSTUIINFO info = { sizeof(info), 0, 0, nullptr, nullptr };
    EXPECT_EQ(S_OK, site.OnGetHostInfo(&info));
    // Pins the exact flag word the site reports, so any change to the host flags shows up here.
    EXPECT_EQ(0x4000000Cu, info.dwFlags);
    // S_OK tells the browser the host handled the context menu and the UI, so the browser shows
    // neither of its own.
    EXPECT_EQ(S_OK, site.OnShowContextMenu(0, nullptr, nullptr, nullptr));
    EXPECT_EQ(S_OK, site.OnShowUI(0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(E_NOTIMPL, site.OnEnableModeless(TRUE));
    // S_FALSE: the host does not handle the accelerator.
    EXPECT_EQ(S_FALSE, site.OnTranslateAccelerator(nullptr, nullptr, 0));
    DWORD zone = 0;
    // INET_E_DEFAULT_ACTION leaves both zone mapping and URL actions to the browser's default, and
    // the policy buffer is left untouched.
    EXPECT_EQ(INET_E_DEFAULT_ACTION, site.OnMapUrlToZone(L"about:blank", &zone));
    DWORD policy = 0xFFFF;
    // The Java allowance of old is the browser's default now.
    EXPECT_EQ(INET_E_DEFAULT_ACTION,
        site.OnProcessUrlAction(L"http://127.0.0.1:9/", 0x1605, reinterpret_cast<BYTE*>(&policy), sizeof(policy)));
    EXPECT_EQ(0xFFFFu, policy);
    // external starts non-null to show that the site overwrites it with null as well as answering
    // S_FALSE.
    IDispatch* external = &m_bridge;
    EXPECT_EQ(S_FALSE, site.OnGetExternal(&external)) << "the browser shows no program content";
    EXPECT_EQ(nullptr, external);
}

} // namespace
