#include "shell/frame/StandInPanes.h"

#include "inventory/model/ZombieList.h"

namespace {

// Child numbers of the container's views: 1 start, 2 programs, 3 cleaner,
// then the import views.
const ImportViewPos kFirstImportView = 4;

} // namespace

// One import view, number 4, exists and is shown from the start; the next added view gets 5.
CStandInUpperPane::CStandInUpperPane()
    : m_ImportViews { kFirstImportView }
    , m_nShownImport(kFirstImportView)
    , m_nNextView(kFirstImportView + 1)
{
}

int CStandInUpperPane::IndexOf(ImportViewPos view) const
{
    for (size_t i = 0; i < m_ImportViews.size(); ++i)
        if (m_ImportViews[i] == view)
            return static_cast<int>(i);
    return -1;
}

void CStandInUpperPane::ShowImportPage(ImportViewPos view)
{
    // An unknown number is ignored and the page stays as it was.
    if (IndexOf(view) < 0)
        return;
    m_nShownImport = view;
    m_nPage = PAGE_IMPORT;
}

ImportViewPos CStandInUpperPane::GetNextImportPos(ImportViewPos view) const
{
    int index = IndexOf(view);
    // 0 means none: the last view has no next one, the first has no previous one, and an unknown
    // number has neither.
    return index >= 0 && index + 1 < static_cast<int>(m_ImportViews.size()) ? m_ImportViews[index + 1] : 0;
}

ImportViewPos CStandInUpperPane::GetPrevImportPos(ImportViewPos view) const
{
    int index = IndexOf(view);
    return index > 0 ? m_ImportViews[index - 1] : 0;
}

void CStandInUpperPane::SetFirstImportList(SImportEntry& entry)
{
    if (!m_ImportViews.empty())
        entry.view = m_ImportViews.front();
}

bool CStandInUpperPane::AddImportView(const std::wstring&, SImportEntry& entry)
{
    // An entry with command id 0 gets no view, and entry.view stays unchanged.
    if (entry.commandId == 0)
        return false;
    entry.view = m_nNextView++;
    m_ImportViews.push_back(entry.view);
    return true;
}

void CStandInUpperPane::RemoveImportView(ImportViewPos view)
{
    int index = IndexOf(view);
    if (index < 0)
        return;
    m_ImportViews.erase(m_ImportViews.begin() + index);
    if (m_nShownImport == view)
        m_nShownImport = m_ImportViews.empty() ? 0 : m_ImportViews.front();
}

// The stand-in shows no cleaner list, so nothing is checked.
std::unique_ptr<CZombieList> CStandInUpperPane::GetCheckedZombies() { return nullptr; }
