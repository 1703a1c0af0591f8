/*
 * Builds the start page from the frame's document with the start style sheet.
 */
#include "views/html/QlbStartView.h"

#include "views/html/XMLMan.h"

CQlbResult CQlbStartView::BuildDocument(CXMLMan& xml)
{
    return xml.BuildStartPage(m_context.m_pFrame, m_context.m_sStylesFolder);
}

const wchar_t* CQlbStartView::StyleSheet() const { return kStartStyleSheet; }
