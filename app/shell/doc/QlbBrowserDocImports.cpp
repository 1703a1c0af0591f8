/*
 * Keeps the import lists in m_Imports, each named by an ImportListPos that is the list's own
 * pointer, as the other methods here return and expect. Records from export data become items in a
 * list, and matching then fills them from the installed programs. Removing, clearing or reusing a
 * list also drops its position from m_SentImportLists.
 */
#include "shell/doc/QlbBrowserDoc.h"

#include <algorithm>

#include "foundation/StrFormat.h"
#include "inventory/model/ExportData.h"

// Returns the list's pointer, which serves as its position in later calls.
ImportListPos CQlbBrowserDoc::AddImportList(const std::wstring& title)
{
    // The empty first list waits for the first import.
    if (m_Imports.size() == 1 && m_Imports.front()->IsEmpty()) {
        ForgetSentImportList(m_Imports.front().get());
        m_Imports.front()->SetTitle(title);
        return m_Imports.front().get();
    }
    m_Imports.emplace_back(new CSoftwareList(true, title));
    return m_Imports.back().get();
}

void CQlbBrowserDoc::AddImportItem(UINT commandId, ImportListPos pos, const CExportData& record)
{
    CSoftwareList* list = GetImportSoftwareList(pos);
    // A zero command id or an unknown position adds nothing.
    if (commandId == 0 || list == nullptr)
        return;
    std::unique_ptr<CSoftwareItem> item(new CSoftwareItem);
    item->SetDisplayName(record.m_sName);
    // Without a product code the key is built from the command id and the count before adding:
    // command 5 into a list of 3 items gives "Import;5;3".
    if (record.HasProductCode())
        item->SetRegKey(record.m_sProductCode);
    else
        item->SetRegKey(FormatW(L"Import;%i;%i", static_cast<int>(commandId), static_cast<int>(list->GetCount())));
    item->SetPublisher(record.m_sPublisher);
    item->m_nLanguage = static_cast<DWORD>(record.m_nLocaleId);
    item->SetNotes(record.m_sNotes);
    item->m_nMatched = 1;
    list->Add(item.release());
}

void CQlbBrowserDoc::MatchImportList(ImportListPos pos)
{
    CSoftwareList* list = GetImportSoftwareList(pos);
    if (list == nullptr)
        return;
    for (CSoftwareItem* item : *list)
        MatchImportItem(item);
}

void CQlbBrowserDoc::MatchImportItem(CSoftwareItem* item) const
{
    if (!m_pInstalled || item == nullptr)
        return;
    CSoftwareItem* found = nullptr;
    // The display name is tried first; the product id is only tried when no name matches and the
    // item's id is nonzero.
    for (CSoftwareItem* installed : *m_pInstalled) {
        if (installed != nullptr && installed->GetDisplayName() == item->GetDisplayName()) {
            found = installed;
            break;
        }
    }
    if (found == nullptr && item->m_nProductId != 0) {
        for (CSoftwareItem* installed : *m_pInstalled) {
            if (installed != nullptr && installed->m_nProductId == item->m_nProductId) {
                found = installed;
                break;
            }
        }
    }
    // With no match, only m_nInstalledHere is cleared and the imported fields stay.
    if (found == nullptr) {
        item->m_nInstalledHere = 0;
        return;
    }
    // The notes are saved first, because CopyFrom overwrites them with the installed program's.
    std::wstring notes = item->GetNotes();
    item->CopyFrom(found);
    item->SetNotes(notes);
    item->m_nMatched = 1;
}

void CQlbBrowserDoc::RemoveImportList(ImportListPos pos)
{
    for (auto it = m_Imports.begin(); it != m_Imports.end(); ++it) {
        if (it->get() == pos) {
            ForgetSentImportList(pos);
            m_Imports.erase(it);
            return;
        }
    }
}

void CQlbBrowserDoc::ClearImportList(ImportListPos pos)
{
    if (CSoftwareList* list = GetImportSoftwareList(pos)) {
        ForgetSentImportList(pos);
        list->DeleteAll();
    }
}

// The erase-remove pair drops every occurrence of pos, not just the first.
void CQlbBrowserDoc::ForgetSentImportList(ImportListPos pos)
{
    m_SentImportLists.erase(
        std::remove(m_SentImportLists.begin(), m_SentImportLists.end(), pos), m_SentImportLists.end());
}
