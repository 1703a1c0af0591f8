/*
 * Registers itself as the current details view and builds its page from the frame's selected
 * program. Once the browser reports the document complete, it asks the frame for the price of each
 * purchase link. Prices go into the page through ChangePrice, which refuses them until that point.
 * Rebuilding the content clears the loaded flag again.
 */
#include "views/html/QlbDetailsView.h"

#include "foundation/ResourceModule.h"
#include "foundation/StrFormat.h"
#include "inventory/model/SoftwareItem.h"
#include "res/resource.h"
#include "views/FrameOperations.h"
#include "views/html/XMLMan.h"

namespace {

CQlbDetailsView* g_pDetailsView = nullptr;

} // namespace

CQlbDetailsView::CQlbDetailsView(const SViewContext& context)
    : CDynamicHtmlView(context)
{
    g_pDetailsView = this;
}

CQlbDetailsView::~CQlbDetailsView()
{
    // The pointer is cleared only while it still names this view, so a later view that has already
    // registered stays current.
    if (g_pDetailsView == this)
        g_pDetailsView = nullptr;
}

CQlbDetailsView* CQlbDetailsView::Current() { return g_pDetailsView; }

BOOL CQlbDetailsView::ChangePrice(int linkId, const std::wstring& price)
{
    if (!m_bPageLoaded || linkId < 1)
        return FALSE;
    const std::wstring text = price.empty() ? LoadResString(IDS_PRICE_NOT_FOUND) : price;
    // The link id goes as decimal text (7 becomes "7") as the first argument of the page's
    // changeprice function.
    return CallScript(L"changeprice", { FormatW(L"%i", linkId), text });
}

void CQlbDetailsView::OnActivateView()
{
    CDynamicHtmlView::OnActivateView();
    if (IWebBrowser2* browser = Host().Browser())
        browser->put_StatusBar(VARIANT_FALSE);
    Refresh();
}

void CQlbDetailsView::OnDocumentComplete(const std::wstring& url)
{
    CDynamicHtmlView::OnDocumentComplete(url);
    m_bPageLoaded = true;
    IFrameOperations* frame = m_context.m_pFrame;
    const CSoftwareItem* item = frame != nullptr ? frame->GetSelectedProgram() : nullptr;
    if (item == nullptr)
        return;
    SBuyInfos link;
    for (int i = 0; i < item->GetBuyCount(); ++i) {
        if (item->GetBuyInfo(i, link) && link.m_nLinkId > 0)
            frame->GetPrice(item->GetRegKey(), link.m_nLinkId);
    }
}

CQlbResult CQlbDetailsView::BuildDocument(CXMLMan& xml)
{
    return xml.BuildDetails(m_context.m_pFrame, m_context.m_sStylesFolder);
}

const wchar_t* CQlbDetailsView::StyleSheet() const { return kDetailsStyleSheet; }
