/*
 * Maps the hosted view's import pages, known by IProgramListView pointers, to the numeric
 * ImportViewPos that IUpperPane uses. m_positions is a number-pointer table that grows on demand:
 * PosOf gives a pointer the next number the first time it sees it, ViewOf looks a number back up,
 * and RemoveImportView drops the pair. The import calls translate through this table and forward
 * to m_view; column and include handling reach the active list view only when it is a
 * CQlbSoftwareView.
 */
#include "shell/panes/BrowserPane.h"

#include "views/programlist/QlbSoftwareView.h"
#include "views/programlist/SoftwareViewRecord.h"

#include <algorithm>

CBrowserPane::CBrowserPane(const SViewContext& context, SListPageFactory lists)
    : CHostingPane(context, std::move(lists))
{
}

ImportViewPos CBrowserPane::PosOf(IProgramListView* view) const
{
    // A null pointer maps to 0, the value for none, and is never entered in the table.
    if (view == nullptr)
        return 0;
    for (const auto& entry : m_positions)
        if (entry.second == view)
            return entry.first;
    // Even a const query enters a pointer it has not seen; the counter moves on, so a number is
    // never reused.
    m_positions.emplace_back(m_nNextPos, view);
    return m_nNextPos++;
}

IProgramListView* CBrowserPane::ViewOf(ImportViewPos pos) const
{
    // A linear search; an unknown number gives null, which the callers below take as nothing to
    // do.
    for (const auto& entry : m_positions)
        if (entry.first == pos)
            return entry.second;
    return nullptr;
}

void CBrowserPane::ShowImportPage(ImportViewPos view) { m_view.ShowImportPage(ViewOf(view)); }

ImportViewPos CBrowserPane::GetShownImportPos() const { return PosOf(m_view.GetShownImportPos()); }

ImportViewPos CBrowserPane::GetNextImportPos(ImportViewPos view) const
{
    IProgramListView* list = ViewOf(view);
    // An unknown number gives 0; a neighbour that the view returns without a number yet gets one
    // here.
    return list != nullptr ? PosOf(m_view.GetNextImportPos(list)) : 0;
}

ImportViewPos CBrowserPane::GetPrevImportPos(ImportViewPos view) const
{
    IProgramListView* list = ViewOf(view);
    return list != nullptr ? PosOf(m_view.GetPrevImportPos(list)) : 0;
}

void CBrowserPane::SetFirstImportList(SImportEntry& entry)
{
    SImportAccess access;
    access.m_nCommand = entry.commandId;
    access.m_pList = entry.list;
    m_view.SetFirstImportList(access);
    // The view fills access.m_pView with the first list's view; its number goes back into
    // entry.view.
    entry.view = PosOf(access.m_pView);
}

bool CBrowserPane::AddImportView(const std::wstring&, SImportEntry& entry)
{
    SImportAccess access;
    access.m_nCommand = entry.commandId;
    access.m_pList = entry.list;
    // When the view refuses, entry.view is left as it was.
    if (!m_view.AddImportView(access))
        return false;
    entry.view = PosOf(access.m_pView);
    return true;
}

void CBrowserPane::RemoveImportView(ImportViewPos view)
{
    IProgramListView* list = ViewOf(view);
    if (list == nullptr)
        return;
    m_view.RemoveImportView(list);
    // A later view may be given the same address: the number goes with the view.
    m_positions.erase(
        std::remove_if(m_positions.begin(), m_positions.end(),
            [view](const std::pair<ImportViewPos, IProgramListView*>& entry) { return entry.first == view; }),
        m_positions.end());
}

void CBrowserPane::RefreshImportView(ImportViewPos view, bool reselect)
{
    if (IProgramListView* list = ViewOf(view))
        m_view.RefreshImportView(list, reselect);
}

CSoftwareItem* CBrowserPane::GetSelectedItem() const
{
    // The list view's own copy of its selected program, which the frame
    // updates in place (a new rating); the list hands it out read-only.
    return const_cast<CSoftwareItem*>(m_view.GetSelectedItem());
}

std::vector<std::wstring> CBrowserPane::GetColumnNames() const
{
    std::vector<std::wstring> names;
    // Only a CQlbSoftwareView has columns to name; any other active list gives an empty vector.
    if (auto* list = dynamic_cast<CQlbSoftwareView*>(m_view.GetActiveListView())) {
        const kit::ReportColumns& columns = list->GetColumns();
        for (size_t i = 0; i < columns.Count(); ++i)
            names.push_back(columns.At(static_cast<int>(i)).caption);
    }
    return names;
}

void CBrowserPane::ToggleFocusedInclude()
{
    auto* list = dynamic_cast<CQlbSoftwareView*>(m_view.GetActiveListView());
    // Each link must exist: no such list, no focused row of that type, or no include cell, and
    // nothing changes.
    auto* row = list != nullptr ? dynamic_cast<CQlbSoftwareViewRecord*>(list->Grid().FocusedRecord()) : nullptr;
    kit::ReportCell* cell = row != nullptr ? row->Cell(CELL_INCLUDE) : nullptr;
    // CheckState::None means the cell shows no check box, so there is nothing to flip.
    if (cell == nullptr || cell->check == kit::CheckState::None)
        return;
    // As a click on the cell: the check flips, then the list applies it.
    const bool included = !cell->IsChecked();
    // The cell is updated first, then the list applies the new state to the row.
    SetIncludeCell(*cell, included);
    list->SetIncluded(*row, included);
}
