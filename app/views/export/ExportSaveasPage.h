#pragma once
// The export wizard's file page and the export itself. Finish writes the
// chosen programs to the file: a program list through the service binding,
// or the export document transformed into HTML. A previous file at that
// path survives every failure before the real write, and a file that the
// export itself created is removed again when the export fails.
#include "foundation/QlbResult.h"
#include "kit/controls/FittedPicture.h"
#include "kit/dialog/PropertyPage.h"

#include <string>

class CExportSheet;
class IProgramListWriter;

class CExportSaveasPage : public kit::PropertyPage {
public:
    explicit CExportSaveasPage(CExportSheet& sheet);

    // Opens (or creates) the file for writing without changing it, as a test
    // that the real write can follow; created tells whether it was new. A
    // failure carries the file-error cause (access denied counts as disk full).
    static CQlbResult TestCreateFile(const std::wstring& path, bool& created);
    // Writes nothing when a program cannot be added: the result is that
    // addition's failure.
    CQlbResult ExportProgramList(const std::wstring& path);
    CQlbResult ExportHtml(const std::wstring& path);
    // The Finish step for the path text of the edit: resolves it against the
    // Documents folder, tests it, writes the file and, on failure, gives the
    // result the text to show.
    CQlbResult Export(const std::wstring& pathText);

    // The writer of program-list files; null (the default): the service
    // binding's. The page does not own it.
    void SetProgramListWriter(IProgramListWriter* writer) { m_pListWriter = writer; }

protected:
    BOOL OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardFinish() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void PostButtons();
    void OnSelect();

    CExportSheet& m_sheet;
    kit::FittedPicture m_picture;
    IProgramListWriter* m_pListWriter = nullptr;
};
