/*
 * Registers itself as the current news view while it exists and builds its page from the
 * document's news with the news style sheet; the destructor clears the registration only while it
 * still names this view.
 */
#include "views/html/QlbNewsHeadView.h"

#include "views/html/XMLMan.h"

namespace {

CQlbNewsHeadView* g_pNewsHeadView = nullptr;

} // namespace

CQlbNewsHeadView::CQlbNewsHeadView(const SViewContext& context)
    : CDynamicHtmlView(context)
{
    g_pNewsHeadView = this;
}

CQlbNewsHeadView::~CQlbNewsHeadView()
{
    if (g_pNewsHeadView == this)
        g_pNewsHeadView = nullptr;
}

CQlbNewsHeadView* CQlbNewsHeadView::Current() { return g_pNewsHeadView; }

CQlbResult CQlbNewsHeadView::BuildDocument(CXMLMan& xml)
{
    return xml.BuildServerNews(m_context.m_pFrame, m_context.m_sStylesFolder);
}

const wchar_t* CQlbNewsHeadView::StyleSheet() const { return kNewsStyleSheet; }
