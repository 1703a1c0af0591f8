// The page views with the system's real WebBrowser control in a window
// (Xvfb): creation, the refresh cycle seen through the view's own event sink,
// and the site's answers asked by direct COM calls. Under Wine the browser
// navigates but never yields a document, so nothing is written into a page.
#include "views/html/DynamicHtmlView.h"
#include "views/html/ImpIDispatch.h"
#include "views/html/XMLMan.h"

#include "LogCapture.h"
#include "PageFixtures.h"
#include "RecordingFrame.h"
#include "TestFixtures.h"
#include "res/resource.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A page whose document is an export document titled m_title, shown through
// a style sheet that prints the title.
class CTestPageView : public CDynamicHtmlView {
public:
    using CDynamicHtmlView::CDynamicHtmlView;

    void OnBeforeNavigate2(const std::wstring& url, DWORD flags, const std::wstring& targetFrame,
        const SAFEARRAY* postData, const std::wstring& headers, BOOL* cancel) override
    {
        m_navigations.push_back(url);
        CDynamicHtmlView::OnBeforeNavigate2(url, flags, targetFrame, postData, headers, cancel);
    }

    std::wstring m_title = L"one";
    bool m_bFail = false;
    int m_builds = 0;
    std::vector<std::wstring> m_navigations;

protected:
    CQlbResult BuildDocument(CXMLMan& xml) override
    {
        ++m_builds;
        CQlbResult result;
        if (m_bFail) {
            QLB_SET_NULL_POINTER(result, L"SwItem", L"XMLMan");
            return result;
        }
        result = xml.BeginExport(m_title);
        xml.EndExport();
        return result;
    }
    const wchar_t* StyleSheet() const override { return L"page.xsl"; }
};

class BrowserHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.WriteFile(L"page.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:output method=\"html\"/><xsl:template match=\"/\"><p><xsl:value-of select=\"/export/title\"/></p>"
            "</xsl:template></xsl:stylesheet>"));
        m_parent = CreateWindowExW(0, L"STATIC", L"pages", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
            640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_parent);
        m_context.m_pFrame = &m_frame;
        m_context.m_pBridge = &m_bridge;
        m_context.m_sStylesFolder = m_folder.Path();
    }
    void TearDown() override
    {
        if (m_parent != nullptr)
            DestroyWindow(m_parent);
    }

    std::unique_ptr<CTestPageView> NewView()
    {
        auto view = std::make_unique<CTestPageView>(m_context);
        const RECT rect = { 0, 0, 600, 400 };
        EXPECT_TRUE(view->CreatePage(m_parent, rect, 1, nullptr));
        return view;
    }

    CScopedOle m_ole;
    CTempFolder m_folder;
    CRecordingFrame m_frame;
    CImpIDispatch m_bridge;
    SViewContext m_context;
    HWND m_parent = nullptr;
};

TEST_F(BrowserHostTest, ControlIsCreatedInPlaceWithThePaneId)
{
    auto view = NewView();
    ASSERT_TRUE(view->Host().IsCreated());
    HWND browser = view->Host().Window();
    ASSERT_NE(nullptr, browser);
    wchar_t className[64] = {};
    GetClassNameW(browser, className, 64);
    EXPECT_STREQ(L"Shell Embedding", className);
    EXPECT_EQ(0xE900, GetDlgCtrlID(browser));
    EXPECT_EQ(view->Hwnd(), GetParent(browser));
    // No HTML engine here: every path copes with the missing document.
    EXPECT_EQ(nullptr, view->GetHtmlDocument());
    EXPECT_FALSE(view->WriteContent());
    EXPECT_FALSE(view->ChangeRating(3));
    kit::CmdState copy(ID_EDIT_COPY);
    EXPECT_TRUE(view->OnUpdateCommand(copy));
    EXPECT_FALSE(copy.enabled);
    EXPECT_TRUE(view->OnCommand(ID_EDIT_COPY));
}

TEST_F(BrowserHostTest, RefreshNavigatesOnlyWhenTheContentChanged)
{
    auto view = NewView();
    CLogCapture log(LOG_ERR);
    auto blankNavigations = [&] {
        return std::count(view->m_navigations.begin(), view->m_navigations.end(), std::wstring(L"about:blank"));
    };

    view->Refresh();
    EXPECT_EQ(0, view->m_builds) << "refresh disabled";

    view->EnableRefresh(true);
    view->Refresh();
    EXPECT_NE(std::wstring::npos, view->GetContent().find(L"<p>one</p>"));
    ASSERT_TRUE(WaitFor([&] { return blankNavigations() == 1; }));

    // The same page again: built, not stored, not navigated. The next change's
    // navigation follows it, so an extra one would be counted before that.
    view->Refresh();
    view->m_title = L"two";
    view->Refresh();
    EXPECT_EQ(3, view->m_builds);
    EXPECT_NE(std::wstring::npos, view->GetContent().find(L"<p>two</p>"));
    ASSERT_TRUE(WaitFor([&] { return blankNavigations() >= 2; }));
    EXPECT_EQ(2, blankNavigations());

    // A failed build is logged and the page keeps what it showed.
    view->m_bFail = true;
    view->Refresh();
    EXPECT_NE(std::wstring::npos, view->GetContent().find(L"<p>two</p>"));
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("ERR")) << text;
    EXPECT_NE(std::string::npos, text.find("Quellbrook:")) << text;
    EXPECT_NE(std::string::npos, text.find("SwItem")) << text;
}

TEST_F(BrowserHostTest, SiteTrustsOnlyTheProgramsOwnContent)
{
    auto view = NewView();
    IUnknown* site = view->Host().Site();
    ASSERT_NE(nullptr, site);
    IServiceProvider* services = nullptr;
    ASSERT_EQ(S_OK, site->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&services)));
    IInternetSecurityManager* security = nullptr;
    ASSERT_EQ(S_OK,
        services->QueryService(
            IID_IInternetSecurityManager, IID_IInternetSecurityManager, reinterpret_cast<void**>(&security)));
    void* none = services;
    EXPECT_EQ(E_NOINTERFACE, services->QueryService(IID_IInternetSecurityManager, IID_IUnknown, &none));
    EXPECT_EQ(nullptr, none);

    struct Row {
        const wchar_t* url;
        HRESULT answer;
        DWORD zone;
    } rows[] = { { L"about:blank", S_OK, URLZONE_TRUSTED }, { L"http://127.0.0.1:9/", INET_E_DEFAULT_ACTION, 99 },
        { L"about:blank#x", INET_E_DEFAULT_ACTION, 99 },
        { L"https://www.quellbrook.example/", INET_E_DEFAULT_ACTION, 99 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.url, row.url + wcslen(row.url)));
        DWORD zone = 99;
        EXPECT_EQ(row.answer, security->MapUrlToZone(row.url, &zone, 0));
        EXPECT_EQ(row.zone, zone);
        DWORD policy = 0xFFFF;
        EXPECT_EQ(row.answer,
            security->ProcessUrlAction(
                row.url, URLACTION_SCRIPT_RUN, reinterpret_cast<BYTE*>(&policy), sizeof(policy), nullptr, 0, 0, 0));
        EXPECT_EQ(row.answer == S_OK ? DWORD(URLPOLICY_ALLOW) : DWORD(0xFFFF), policy);
    }
    BYTE* custom = reinterpret_cast<BYTE*>(site);
    DWORD customSize = 5;
    EXPECT_EQ(INET_E_DEFAULT_ACTION,
        security->QueryCustomPolicy(L"about:blank", GUID_NULL, &custom, &customSize, nullptr, 0, 0));
    EXPECT_EQ(nullptr, custom);

    IDocHostUIHandler* handler = nullptr;
    ASSERT_EQ(S_OK, site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler)));
    DOCHOSTUIINFO info = { sizeof(info), 0, 0, nullptr, nullptr };
    EXPECT_EQ(S_OK, handler->GetHostInfo(&info));
    EXPECT_EQ(0x40000000u, info.dwFlags);
    POINT point = { 1, 1 };
    EXPECT_EQ(S_OK, handler->ShowContextMenu(0, &point, nullptr, nullptr)) << "no context menu";
    MSG ctrl = { view->Hwnd(), WM_KEYDOWN, VK_CONTROL, 0, 0, {} };
    MSG find = { view->Hwnd(), WM_KEYDOWN, 'F', 0, 0, {} };
    EXPECT_EQ(S_FALSE, handler->TranslateAccelerator(&ctrl, nullptr, 0));
    EXPECT_EQ(S_OK, handler->TranslateAccelerator(&find, nullptr, 0));
    // window.external only while the program's own content is shown: the
    // browser here shows no document, so its address is not "about:blank".
    IDispatch* external = reinterpret_cast<IDispatch*>(site);
    EXPECT_NE(L"about:blank", view->Host().LocationUrl());
    EXPECT_EQ(S_FALSE, handler->GetExternal(&external));
    EXPECT_EQ(nullptr, external);

    // Once the view is gone the site answers as a host without owner.
    view->Host().Destroy();
    EXPECT_EQ(E_FAIL, handler->GetHostInfo(&info));
    DWORD zone = 99;
    EXPECT_EQ(INET_E_DEFAULT_ACTION, security->MapUrlToZone(L"about:blank", &zone, 0));
    handler->Release();
    security->Release();
    services->Release();
    site->Release();
}

} // namespace
