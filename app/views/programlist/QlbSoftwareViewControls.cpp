// The controls drawn in a program list's cells: drawing, the pressed button,
// and clicks (links, news, ratings).
#include "views/programlist/QlbSoftwareView.h"

#include "views/controls/ReportButton.h"
#include "views/controls/StarRatingCtrl.h"
#include "views/programlist/SoftwareViewRecord.h"

// Finds the cell's control by the column's item index, through the same HostedControl as
// OnControlClick. A button draws pressed only when both the record pointer and the column match
// those saved by OnControlButton. A rating gets the mouse x while the cell is hot and is told the
// mouse left otherwise, so its look follows the pointer on each repaint.
void CQlbSoftwareView::DrawControl(const kit::ReportControlPaint& paint)
{
    const kit::ReportColumns& columns = m_grid.Model().Columns();
    if (!columns.IsValid(paint.column))
        return;
    const auto& row = static_cast<const CQlbSoftwareViewRecord&>(paint.record);
    CCellControl* control = row.HostedControl(columns.At(paint.column).itemIndex);
    if (!control)
        return;
    control->m_background = paint.background;
    if (paint.cell.control.kind == CONTROL_BUTTON) {
        auto* button = static_cast<CReportButton*>(control);
        button->m_bHot = paint.hot;
        button->m_bPressed = &paint.record == m_pPressedRow && paint.column == m_nPressedColumn;
    } else if (paint.cell.control.kind == CONTROL_RATING) {
        auto* stars = static_cast<CStarRatingCtrl*>(control);
        if (paint.hot)
            stars->OnMouseMove(paint.mouse.x);
        else
            stars->OnMouseLeave();
    }
    control->DrawImage(paint.dc, paint.rect);
}

// On release, the pressed row and column are cleared before the redraw, so the button repaints
// unpressed. A press makes the control act at once, then saves the record and column that
// DrawControl compares against.
void CQlbSoftwareView::OnControlButton(const kit::ReportHit& hit, bool down)
{
    if (!down) {
        const kit::ReportRecord* pressed = m_pPressedRow;
        m_pPressedRow = nullptr;
        m_nPressedColumn = -1;
        // The saved record is redrawn only while the model still finds it in a row, since a refill
        // may have removed it since the press.
        if (pressed && m_grid.Model().RowOf(pressed) >= 0)
            m_grid.RedrawRecord(pressed);
        return;
    }
    const kit::ReportColumns& columns = m_grid.Model().Columns();
    if (!hit.record || !columns.IsValid(hit.column))
        return;
    const auto* row = static_cast<const CQlbSoftwareViewRecord*>(hit.record);
    CCellControl* control = row->HostedControl(columns.At(hit.column).itemIndex);
    if (!control)
        return;
    control->OnButtonDown(m_context.m_pFrame);
    m_pPressedRow = hit.record;
    m_nPressedColumn = hit.column;
    m_grid.RedrawRecord(hit.record);
    // Paints at once rather than waiting for a later paint message, so the pressed look shows
    // right away.
    UpdateWindow(m_grid.Hwnd());
}

void CQlbSoftwareView::OnControlClick(const kit::ReportHit& hit)
{
    const kit::ReportColumns& columns = m_grid.Model().Columns();
    if (!hit.record || !columns.IsValid(hit.column))
        return;
    const int itemIndex = columns.At(hit.column).itemIndex;
    auto* row = static_cast<CQlbSoftwareViewRecord*>(hit.record);
    kit::ReportCell* cell = row->Cell(itemIndex);
    CCellControl* control = row->HostedControl(itemIndex);
    if (!cell || !control)
        return;
    if (cell->control.kind == CONTROL_BUTTON) {
        static_cast<CReportButton*>(control)->OnClick(m_context.m_pFrame);
    } else if (cell->control.kind == CONTROL_RATING) {
        auto* stars = static_cast<CStarRatingCtrl*>(control);
        // The click x is passed relative to the control's left edge. On true, both values are set:
        // cell->value drives sorting, and control.value is what the cell holds for the control.
        if (stars->OnClick(hit.point.x - hit.control.left, m_context.m_pFrame)) {
            // The column sorts by the new rating.
            cell->value = stars->GetValue();
            cell->control.value = stars->GetValue();
            m_grid.RedrawRecord(row);
        }
    }
}
