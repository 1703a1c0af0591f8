#pragma once
// The export wizard: welcome, the choice of programs, title and kind of
// export, file name. It works on its own copies of the programs, so the
// lists of the document may change while it runs. Finish writes a program
// list (".qpl") or an HTML page made with the style sheet "export.xsl".
#include "foundation/QlbSettings.h"
#include "inventory/model/ExportData.h"
#include "inventory/model/SoftwareList.h"
#include "kit/controls/FittedPicture.h"
#include "kit/dialog/PropertySheet.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the save dialog of the file page is asked to show.
struct SExportSaveDialog {
    HWND m_owner = nullptr;
    std::wstring m_sFileName; // absolute, fits into MAX_PATH
    std::wstring m_sDefaultExtension; // "qpl" or "html"
    std::wstring m_sFilter; // "text|pattern|...||"
    DWORD m_dwFlags = 0;
};
// Shows the save dialog; true with the chosen path.
using ExportSaveDialogFunction = std::function<bool(const SExportSaveDialog& request, std::wstring& path)>;

enum EExportType { EXPORT_PROGRAM_LIST = 0, EXPORT_HTML = 1 };

class CExportSheet : public kit::PropertySheet {
public:
    CExportSheet(std::wstring caption, HWND parent, UINT startPage = 0);

    // Adds a copy of the program; null is ignored.
    void AddProgram(CSoftwareItem* program);
    const CSoftwareList& GetPrograms() const { return m_programs; }

    // The main frame's display filter: the choice page leaves the programs it
    // hides unchecked. Without one (no frame) nothing is hidden.
    void SetDisplayFilter(const SFilterSettings& filter) { m_filter = std::make_unique<SFilterSettings>(filter); }
    const SFilterSettings* GetDisplayFilter() const { return m_filter.get(); }

    void SetStylesFolder(const std::wstring& folder) { m_sStylesFolder = folder; }
    const std::wstring& GetStylesFolder() const { return m_sStylesFolder; }

    // The save dialog of the file page; empty: the system's.
    void SetSaveDialog(ExportSaveDialogFunction function) { m_saveDialog = std::move(function); }
    bool RunSaveDialog(const SExportSaveDialog& request, std::wstring& path) const;

    // The title cut before its first character that cannot be part of a file
    // name (or a full stop) and trimmed, "list1" when nothing is left, plus
    // ".qpl" or ".html" for the export type.
    std::wstring GetDefaultFileName() const { return DefaultFileName(m_sTitle, m_nExportType); }
    static std::wstring DefaultFileName(const std::wstring& title, int exportType);

    void ClearSelectedKeys() { m_selectedKeys.clear(); }
    void AddSelectedKey(const std::wstring& key) { m_selectedKeys.push_back(key); }
    const std::vector<std::wstring>& GetSelectedKeys() const { return m_selectedKeys; }
    // The record of the index-th selected key, from the first program with
    // that key; empty (no name) when there is none.
    CExportData GetExportData(size_t index) const;

    std::wstring m_sTitle;
    int m_nExportType = EXPORT_PROGRAM_LIST;

private:
    CSoftwareList m_programs;
    std::vector<std::wstring> m_selectedKeys;
    std::unique_ptr<SFilterSettings> m_filter;
    std::wstring m_sStylesFolder;
    ExportSaveDialogFunction m_saveDialog;
};

// What the main frame's Export command hands the wizard.
struct SExportWizardHost {
    const CSoftwareList* m_pPrograms = nullptr; // the installed programs; null: none
    const SFilterSettings* m_pFilter = nullptr; // the frame's display filter; null: nothing hidden
    std::wstring m_sStylesFolder; // the program folder's "styles"
    ExportSaveDialogFunction m_saveDialog; // empty: the system's save dialog
};

// Runs the wizard owned by the frame: IDOK after a successful export,
// IDCANCEL, or -1 when it could not be made.
INT_PTR ShowExportWizard(HWND frame, const SExportWizardHost& host);

// Every page shows the side picture at the same place, whole and in its own
// proportions; the page keeps the picture object.
void PlaceExportPicture(HWND page, kit::FittedPicture& picture);
