/*
 * Sets up the history dialog when it opens: it sizes the banner, gives the title a larger message
 * font and creates the grid inside DPI-scaled margins. It then adds the three columns, fits them
 * to the width, fills the grid and sorts it. LoadHistory reads entries from the given source, or
 * from the registry when none was given, turns each entry into a row and populates the grid once
 * at the end.
 */
#include "views/history/QlbHistoryDlg.h"

#include "kit/app/Dpi.h"
#include "res/resource.h"
#include "views/ResText.h"
#include "views/history/HistoryRecord.h"
#include "views/history/HistorySource.h"

namespace {

struct SHistoryColumn {
    UINT caption;
    int width;
};
const SHistoryColumn kColumns[] = {
    { IDS_HISTORY_COL_PROGRAM, 300 },
    { IDS_HISTORY_COL_VERSION, 100 },
    { IDS_HISTORY_COL_INSTALLED, 150 },
};

// Where the list lies, in pixels at 96 DPI from the client edges.
const int kListMargin = 10;
const int kListTop = 108;
const int kListBottomMargin = 42;
const int kTitlePoints = 14;
const BYTE kClearTypeNatural = 6;

} // namespace

CQlbHistoryDlg::CQlbHistoryDlg(IHistorySource* source)
    : Dialog(IDD_HISTORY)
    , m_pSource(source)
{
}

CQlbHistoryDlg::~CQlbHistoryDlg() = default;

BOOL CQlbHistoryDlg::OnInitDialog()
{
    // The banner is 320 by 49 dialog units, mapped to pixels with the dialog's font so it scales
    // with the dialog template.
    RECT banner { 0, 0, 320, 49 };
    MapDialogRect(Hwnd(), &banner);
    MoveWindow(Item(IDC_HISTORY_BANNER), banner.left, banner.top, banner.right - banner.left,
        banner.bottom - banner.top, FALSE);

    // A negative height asks for the character height: 14 points at 96 DPI is MulDiv(14, 96, 72) =
    // 19 pixels. 6 is the ClearType natural quality value.
    m_titleFont = kit::Dpi::CreateMessageFont(-MulDiv(kTitlePoints, kit::Dpi::ScreenDpi(), 72), kClearTypeNatural);
    m_title.Attach(Item(IDC_HISTORY_TITLE));
    m_info.Attach(Item(IDC_HISTORY_INFO));
    // The title control may be absent from the template; then it gets neither font nor text.
    if (m_title.IsWindow()) {
        m_title.Send(WM_SETFONT, reinterpret_cast<WPARAM>(m_titleFont.Get()), FALSE);
        m_title.SetText(ResText(IDS_HISTORY_TITLE));
    }

    RECT client = ClientRect();
    RECT list { kit::Dpi::Scale(kListMargin), kit::Dpi::Scale(kListTop), client.right - kit::Dpi::Scale(kListMargin),
        client.bottom - kit::Dpi::Scale(kListBottomMargin) };
    if (!m_grid.Create(Hwnd(), IDC_HISTORY_LIST, list, false))
        return FALSE;
    SetWindowLongPtrW(m_grid.Hwnd(), GWL_EXSTYLE, GetWindowLongPtrW(m_grid.Hwnd(), GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    // A changed extended style reaches the window frame only after SWP_FRAMECHANGED.
    SetWindowPos(m_grid.Hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);

    kit::ReportColumns& columns = m_grid.Model().Columns();
    for (size_t i = 0; i < sizeof(kColumns) / sizeof(kColumns[0]); ++i) {
        kit::ReportColumn column;
        column.itemIndex = static_cast<int>(i);
        column.caption = ResText(kColumns[i].caption);
        column.width = kit::Dpi::Scale(kColumns[i].width);
        columns.Add(column);
    }
    // The columns share the list's width, with room kept for the vertical
    // scroll bar of a long history: no column is cut, no horizontal bar.
    const RECT inside = m_grid.ClientRect();
    columns.FitToWidth(inside.right - inside.left - GetSystemMetrics(SM_CXVSCROLL));
    m_grid.RebuildColumns();
    LoadHistory();
    // Sorting comes after loading, so the rows end up ordered on column 0, the program.
    m_grid.SetSort(0, true);
    return TRUE;
}

void CQlbHistoryDlg::LoadHistory()
{
    CRegistryHistorySource registry;
    // The local registry source lives only for this call. That is enough, because
    // LoadHistoryEntries has read everything before it returns.
    IHistorySource& source = m_pSource ? *m_pSource : registry;
    kit::ReportModel& model = m_grid.Model();
    // The entries come program by program already.
    for (const SHistoryEntry& entry : LoadHistoryEntries(source))
        model.Add(std::make_unique<CRecordHistoryGroup>(entry.program, entry.version, entry.date));
    m_grid.Populate();
}
