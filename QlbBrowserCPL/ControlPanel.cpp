#include "ControlPanel.h"

#include <commctrl.h>
#include <shellapi.h>

std::wstring MainProgramPath(const std::wstring& folder)
{
    std::wstring path = folder;
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path + L"QUELLBROOK.EXE";
}

bool ExecuteFile(const std::wstring& file, const std::wstring& parameters, bool show)
{
    if (file.empty())
        return false;
    SHELLEXECUTEINFOW request = {};
    request.cbSize = sizeof(request);
    // No shell error box: the caller shows its own on failure.
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    request.hwnd = nullptr;
    request.lpVerb = nullptr;
    request.lpFile = file.c_str();
    request.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    request.lpDirectory = nullptr;
    request.nShow = show ? SW_SHOW : SW_HIDE;
    if (!ShellExecuteExW(&request))
        return false;
    // The shell may start the file without a process handle to give back.
    if (request.hProcess != nullptr)
        CloseHandle(request.hProcess);
    return true;
}

LONG CControlPanel::OnDblclk(HWND, int, LONG_PTR)
{
    StartMainProgram();
    return 0;
}

LONG CControlPanel::OnExit() { return 0; }

LONG CControlPanel::OnInit()
{
    InitCommonControls();
    return ReadModulePath() ? 1 : 0;
}

LONG CControlPanel::OnInquire(int, CPLINFO* info)
{
    if (info == nullptr)
        return 1;
    info->idIcon = 128;
    // Ids 0: the shell asks for the texts with CPL_NEWINQUIRE.
    info->idName = 0;
    info->idInfo = 0;
    info->lData = 0;
    return 0;
}

LONG CControlPanel::OnNewInquire(int, NEWCPLINFOW* info)
{
    FillNewInquire(
        info, L"Quellbrook", L"Automatically checks for updates of your installed applications", L"QUELLBROOK.CHM");
    return 0;
}

LONG CControlPanel::OnStartWithParameters(int, const wchar_t*)
{
    // Started like a double-click, without the parameters; handled either way,
    // so that no CPL_DBLCLK follows with a second start or error box.
    StartMainProgram();
    return TRUE;
}

bool CControlPanel::StartMainProgram()
{
    if (ExecuteFile(MainProgramPath(m_modulePath.m_sFolder), std::wstring(), true))
        return true;
    MessageBoxW(nullptr, L"Missing executable! Please check your installation and re-install Quellbrook!",
        L"Quellbrook", MB_ICONERROR);
    return false;
}

bool CControlPanel::ReadModulePath()
{
    m_modulePath = CModulePath();
    // Without the module handle the call would name the host program instead.
    if (m_hModule == nullptr)
        return false;
    wchar_t name[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameW(m_hModule, name, ARRAYSIZE(name));
    if (length == 0 || length >= ARRAYSIZE(name)) // a full buffer means a cut name
        return false;
    m_modulePath.m_sFileName.assign(name, length);
    size_t slash = m_modulePath.m_sFileName.rfind(L'\\');
    if (slash != std::wstring::npos)
        m_modulePath.m_sFolder = m_modulePath.m_sFileName.substr(0, slash);
    return true;
}
