#pragma once
// The install history: every program and version the program has seen on
// this computer with its install date, read from the registry store. The
// dialog only shows it.
#include "kit/controls/ReportGrid.h"
#include "kit/dialog/Dialog.h"
#include "kit/window/Gdi.h"
#include "views/controls/TransparentStatic.h"

class IHistorySource;

class CQlbHistoryDlg : public kit::Dialog {
public:
    // source null: the registry.
    explicit CQlbHistoryDlg(IHistorySource* source = nullptr);
    ~CQlbHistoryDlg() override;

    // Adds the rows of the history.
    void LoadHistory();

    kit::ReportGrid& Grid() { return m_grid; }

protected:
    BOOL OnInitDialog() override;

private:
    IHistorySource* m_pSource;
    kit::ReportGrid m_grid;
    CTransparentStatic m_title;
    CTransparentStatic m_info;
    kit::ScopedFont m_titleFont;
};
