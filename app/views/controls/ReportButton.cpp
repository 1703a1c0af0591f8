/*
 * Loads a button's three-image strip for its kind and screen, draws the image for its state and
 * passes clicks to the frame.
 */
#include "views/controls/ReportButton.h"

#include "kit/app/Dpi.h"
#include "views/FrameOperations.h"

bool CReportButton::SetKind(int kind)
{
    const UINT id = ReportButtonBitmapId(kind, kit::Dpi::Scale(16));
    // Alpha images are used only on a 32-bit screen; an unknown kind gives id 0 and no strip,
    // though the kind is still stored.
    return UseStrip(kind, id ? LoadCellStrip(id, ScreenBitsPerPixel() == 32) : nullptr);
}

bool CReportButton::UseStrip(int kind, std::shared_ptr<const kit::BitmapImage> strip)
{
    m_nKind = kind;
    m_pStrip = std::move(strip);
    if (!m_pStrip || m_pStrip->Width() < kImages) {
        m_pStrip.reset();
        m_nImageWidth = m_nImageHeight = 0;
        return false;
    }
    m_nImageWidth = m_pStrip->Width() / kImages;
    m_nImageHeight = m_pStrip->Height();
    return true;
}

void CReportButton::DrawImage(HDC dc, const RECT& rect) const
{
    // In a 48 px wide strip each image is 16 wide, so the hot image is taken from 32 to 48.
    const int left = ImageIndex() * m_nImageWidth;
    DrawPart(dc, rect, RECT { left, 0, left + m_nImageWidth, m_nImageHeight });
}

void CReportButton::OnClick(IFrameOperations* frame) const
{
    if (!frame)
        return;
    // A news id takes precedence over the link.
    if (m_nNewsId != 0)
        frame->ShowNews(m_nNewsId);
    else
        frame->OpenURL(m_sLink);
}
