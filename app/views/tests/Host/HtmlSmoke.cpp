// A page round trip through a real HTML engine: the details view shows a
// fixture program, its page writes texts it asks window.external for, the
// program sets a price through the page function, and the texts are read
// back from the document. Where the browser yields no document (Wine has no
// HTML engine here) the smoke test cannot run: it says so and exits with
// QLB_SMOKE_SKIPPED, which the test runner counts as skipped, never passed.
#include "views/html/ImpIDispatch.h"
#include "views/html/QlbDetailsView.h"

#include "PageFixtures.h"
#include "RecordingFrame.h"
#include "TestFixtures.h"
#include "foundation/ResourceModule.h"
#include "res/resource.h"

#include <mshtml.h>

#include <cstdio>

namespace {

// The text of the document's body; empty without one.
std::wstring BodyText(IDispatch* document)
{
    std::wstring text;
    IHTMLDocument2* html = nullptr;
    if (document == nullptr || FAILED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html))))
        return text;
    IHTMLElement* body = nullptr;
    if (SUCCEEDED(html->get_body(&body)) && body != nullptr) {
        BSTR inner = nullptr;
        if (SUCCEEDED(body->get_innerText(&inner)) && inner != nullptr)
            text.assign(inner, SysStringLen(inner));
        SysFreeString(inner);
        body->Release();
    }
    html->Release();
    return text;
}

int Fail(const char* what)
{
    std::printf("FAILED: %s\n", what);
    return 1;
}

} // namespace

int wmain()
{
    CScopedOle ole;
    CScopedEnglishTexts texts;
    if (!texts.Loaded())
        return Fail("lang\\en\\qlbrs.dll not found beside the program");

    CRecordingFrame frame;
    CSoftwareItem program;
    FillLinkedProgram(program);
    frame.m_pSelected = &program;
    CImpIDispatch bridge;
    bridge.SetFrame(&frame);
    SViewContext context;
    context.m_pFrame = &frame;
    context.m_pBridge = &bridge;
    context.m_sStylesFolder = TestStylesFolder();

    HWND parent = CreateWindowExW(0, L"STATIC", L"html_smoke", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
        800, 600, nullptr, nullptr, nullptr, nullptr);
    int result = 0;
    {
        CQlbDetailsView view(context);
        if (!view.CreatePage(parent, RECT { 0, 0, 780, 560 }, 1, nullptr))
            return Fail("the browser control could not be created");
        view.EnableRefresh(true);
        view.OnActivateView();

        // The page is loaded once its written content has completed.
        const std::wstring label = LoadResString(IDS_PAGE_UNINSTALL);
        IDispatch* document = nullptr;
        WaitFor(
            [&] {
                if (document == nullptr)
                    document = view.GetHtmlDocument();
                return document != nullptr && view.IsPageLoaded()
                    && BodyText(document).find(label) != std::wstring::npos;
            },
            10000);
        if (document == nullptr) {
            std::printf("SKIPPED: no HTML engine (document NULL)\n");
            result = QLB_SMOKE_SKIPPED;
        } else if (BodyText(document).find(label) == std::wstring::npos) {
            result = Fail("the page did not show the texts of window.external.GetString");
        } else if (frame.Take()
            != std::vector<std::wstring> { L"GetPrice {11111111-2222-3333-4444-555555555555} 12" }) {
            result = Fail("the loaded page did not ask for the price of its purchase link");
        } else if (!view.ChangePrice(12, L"9,99 EUR") || BodyText(document).find(L"9,99 EUR") == std::wstring::npos) {
            result = Fail("the price did not reach the page");
        } else {
            std::printf("PASSED: page written, texts and price read back through the document\n");
        }
        if (document != nullptr)
            document->Release();
    }
    DestroyWindow(parent);
    return result;
}
