/*
 * Builds one row of the export choice grid from a program. The page then reads and sets the row's
 * check and key through fixed cell indexes.
 */
#include "views/export/ExportFilterRecord.h"

#include "inventory/model/SoftwareItem.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"

namespace {

std::wstring WithCapital(std::wstring name)
{
    // Only the first character is uppercased in place, so "notepad" becomes "Notepad"; an empty
    // name is returned unchanged.
    if (!name.empty())
        CharUpperBuffW(&name[0], 1);
    return name;
}

} // namespace

CExportFilterRecord::CExportFilterRecord(const CSoftwareItem& program, bool checked)
{
    const std::wstring name = program.GetDisplayName();
    const std::wstring key = program.GetRegKey();
    // Returning before Cells() is filled leaves the row without cells; SetChecked and GetKey then
    // fail, and IsChecked stays false.
    if (name.empty() || key.empty())
        return;
    const CProgramVersion version = program.GetEffectiveVersion();
    const std::wstring versionText
        = version.GetText().empty() ? kit::ResourceChain::String(IDS_UNKNOWN) : version.GetText();
    // The cell order must match kCheckCell through kKeyCell, because the accessors look cells up
    // by those indexes.
    Cells() = {
        kit::ReportCell::Check(checked, true),
        kit::ReportCell::Text(WithCapital(name)),
        kit::ReportCell::Number(versionText, version.GetKey()),
        kit::ReportCell::Text(key),
    };
}

bool CExportFilterRecord::SetChecked(bool checked)
{
    kit::ReportCell* cell = Cell(kCheckCell);
    if (cell == nullptr)
        return false;
    cell->check = checked ? kit::CheckState::Checked : kit::CheckState::Unchecked;
    return true;
}

bool CExportFilterRecord::GetKey(std::wstring& key) const
{
    const kit::ReportCell* cell = Cell(kKeyCell);
    if (cell == nullptr)
        return false;
    key = cell->text;
    return true;
}
