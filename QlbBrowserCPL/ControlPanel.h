#pragma once
// The Quellbrook Control Panel item: one item whose double-click starts the
// main program from the applet's own folder, without arguments.
#include "ControlPanelBase.h"

#include <string>

// The applet's own file name and its folder (the name up to, not including,
// the last backslash; empty when there is none). Both empty until read.
struct CModulePath {
    std::wstring m_sFileName;
    std::wstring m_sFolder;
};

// The main program's path in a folder: one backslash between the two.
std::wstring MainProgramPath(const std::wstring& folder);

// Starts a file with the shell's default verb and does not wait for it;
// returns whether the shell started it. The new process's handle is closed.
bool ExecuteFile(const std::wstring& file, const std::wstring& parameters, bool show);

class CControlPanel : public CControlPanelBase {
public:
    CControlPanel() = default;
    ~CControlPanel() override = default;

    LONG OnDblclk(HWND owner, int index, LONG_PTR data) override;
    LONG OnExit() override;
    LONG OnInit() override;
    LONG OnInquire(int index, CPLINFO* info) override;
    LONG OnNewInquire(int index, NEWCPLINFOW* info) override;
    // Wine's Control Panel (and "control qbmngr.cpl,,x" on Windows) starts an
    // item this way and sends CPL_DBLCLK only when this is not handled.
    LONG OnStartWithParameters(int index, const wchar_t* parameters) override;

    // Starts QUELLBROOK.EXE from the applet's folder; on failure shows the
    // error box and returns false.
    bool StartMainProgram();
    // Records the module's path and folder; false when the name cannot be read whole.
    bool ReadModulePath();

    const CModulePath& ModulePath() const { return m_modulePath; }

private:
    CModulePath m_modulePath;
};
