#include "shell/app/QlbBrowserApp.h"

#include "foundation/MessageSink.h"
#include "foundation/ModulePath.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbHelper.h"
#include "foundation/QlbInfos.h"
#include "foundation/QlbSettings.h"
#include "foundation/Worker.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/model/SoftwareItemEnvironment.h"
#include "inventory/store/QlbRegistryManager.h"
#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "shell/app/ProgramEnd.h"
#include "shell/app/StillClosingNotice.h"
#include "shell/doc/QlbBrowserDoc.h"
#include "shell/frame/CleanerLauncher.h"
#include "shell/frame/MainFrame.h"
#include "shell/panes/FrameOperationsAdapter.h"
#include "shell/panes/ViewPanes.h"
#include "shell/tray/TrayWnd.h"
#include "views/programlist/ListPageFactory.h"

#include <commctrl.h>
#include <ole2.h>

#include <clocale>
#include <memory>

namespace {

const wchar_t kLogComponent[] = L"QlbBrowserApp";
const UINT kSplashTimeoutMs = 5000;

// A full path for a file named on the command line, so that a second start
// from another working folder hands over the right file; as typed when the
// system cannot make one.
std::wstring FullPath(const std::wstring& path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    return full;
}

} // namespace

// The program model's view of the client information.
class CQlbBrowserApp::CInfosEnvironment : public ISoftwareItemEnvironment {
public:
    explicit CInfosEnvironment(const CQlbInfos& infos)
        : m_infos(infos)
    {
    }
    DWORD GetLocaleId() const override { return m_infos.GetLcid(); }
    std::wstring GetBrandingKey() const override { return m_infos.GetBrandingKey(); }

private:
    const CQlbInfos& m_infos;
};

CQlbBrowserApp::CQlbBrowserApp() = default;

CQlbBrowserApp::~CQlbBrowserApp() = default;

CMainFrame* GetMainFrame()
{
    kit::App* app = kit::App::Instance();
    kit::FrameWnd* frame = app != nullptr ? app->MainFrame() : nullptr;
    return frame != nullptr && frame->IsWindow() ? dynamic_cast<CMainFrame*>(frame) : nullptr;
}

CMainFrame* CQlbBrowserApp::GetFrame() const { return dynamic_cast<CMainFrame*>(MainFrame()); }

// --- Paths ---

std::wstring CQlbBrowserApp::ProgramFolderFile(const std::wstring& exePath, const wchar_t* name)
{
    const size_t slash = exePath.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : exePath.substr(0, slash + 1) + name;
}

std::wstring CQlbBrowserApp::LauncherPathFor(const std::wstring& exePath, bool on64BitWindows, bool want64)
{
    return ProgramFolderFile(exePath, LauncherFileName(want64, on64BitWindows).c_str());
}

std::wstring CQlbBrowserApp::GetLangFolder() const { return ProgramFolderFile(m_sExePath, L"lang"); }

std::wstring CQlbBrowserApp::GetStylesFolder() const { return ProgramFolderFile(m_sExePath, L"styles"); }

std::wstring CQlbBrowserApp::GetLauncherPath(bool want64) const
{
    return LauncherPathFor(m_sExePath, RunsOn64BitWindows(), want64);
}

std::wstring CQlbBrowserApp::GetAutoStartCommand() const
{
    return m_sExePath.empty() ? std::wstring() : CQlbSettingsStore::AutoStartCommand(m_sExePath);
}

std::wstring CQlbBrowserApp::GetCommandLineFile(int index) const
{
    if (index < 0 || index >= GetCommandLineFileCount())
        return std::wstring();
    return m_files[static_cast<size_t>(index)];
}

std::wstring CQlbBrowserApp::GetBrandingTitle() const
{
    return m_pInfos != nullptr ? m_pInfos->GetTitle() : std::wstring();
}

// --- Start-up ---

bool CQlbBrowserApp::InitInstance()
{
    m_log.Configure(nullptr, HKEY_CURRENT_USER, REG_KEY_ROOT, 0);
    SetAppLog(&m_log);

    TakeCommandLine();
    m_sExePath = GetModulePath();

    m_pSingleInstance.reset(new CSingleInstance(CSingleInstance::EventNameForThisUser()));
    // A silent start waits for an ending instance without showing anything.
    CStillClosingNotice notice;
    const CSingleInstance::ECheck instance = m_pSingleInstance->Check(true, m_bSilent ? nullptr : &notice);
    switch (instance) {
    case CSingleInstance::ECheck::Other:
        m_log.Write(LOG_INF, kLogComponent, L"another instance runs; it takes over");
        return false;
    case CSingleInstance::ECheck::GaveUp:
        return false;
    case CSingleInstance::ECheck::NotEnded:
        SetStartExitCode(kEarlierNotEndedExitCode);
        return false;
    default:
        break;
    }
    CQlbRegistryManager store;
    store.DeleteValue(SET_IMPORT);

    INITCOMMONCONTROLSEX controls = { sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES };
    InitCommonControlsEx(&controls);
    if (!InitOle())
        return false;

    // Read before the language check, so that a silent start by MiniStart
    // shows none of its boxes either.
    DWORD miniStart = kDefaultMiniStart;
    if (!m_bSilent && store.ReadDword(SET_MINISTART, miniStart) && miniStart == 1) {
        m_bSilent = true;
        m_bHiddenInTray = true;
        SetShowCommand(SW_HIDE);
    }
    if (!LoadLanguageLibrary()) {
        kit::ResourceChain::FreeLanguageLibrary();
        return false;
    }

    CreateInfos();
    InstallLocators();

    m_bUpgrade = ApplyUpgradeSteps(store) != FALSE;
    DWORD splash = kDefaultSplash;
    const bool splashWanted = !store.ReadDword(SET_SPLASH, splash) || splash == 1;
    ApplyVersionSettings(store, m_sExePath);
    if (!m_bSilent && splashWanted)
        StartSplash(kSplashTimeoutMs);

    kit::DocTemplate docTemplate;
    docTemplate.resourceId = IDR_MAINFRAME;
    docTemplate.createDocument = [] { return std::make_unique<CQlbBrowserDoc>(); };
    // --- The main window's views: the frame gets its panes from the views,
    // which call the frame through m_pFrameOperations and hand the pages
    // the one script bridge.
    m_viewContext.m_pBridge = &m_bridge;
    m_viewContext.m_sStylesFolder = GetStylesFolder();
    docTemplate.createFrame = [this] {
        auto frame = std::make_unique<CMainFrame>(this, MakeFramePanes());
        m_pFrameOperations = std::make_unique<CFrameOperationsAdapter>(*frame);
        m_viewContext.m_pFrame = m_pFrameOperations.get();
        m_bridge.SetFrame(m_pFrameOperations.get());
        return frame;
    };
    // --- end of the views' block
    SetDocTemplate(std::move(docTemplate));
    _wsetlocale(LC_ALL, L"");
    // The window comes back as it was left; the frame places a normal one itself.
    SMainFramePlacement placement;
    if (!m_bSilent && store.ReadMainFrame(placement))
        SetShowCommand(static_cast<int>(placement.m_placement.showCmd));
    if (!ProcessShellCommand()) {
        m_log.Write(LOG_ERR, kLogComponent, L"the main frame could not be created");
        ReportStartFailure();
        SetStartExitCode(kStartFailedExitCode);
        return false;
    }

    if (CMainFrame* frame = GetMainFrame())
        *m_pMainWindow = frame->Hwnd();

    CreateTrayWindow();
    if (CMainFrame* frame = GetMainFrame())
        frame->OnAfterStart();
    return true;
}

void CQlbBrowserApp::TakeCommandLine()
{
    m_cmdInfo.Parse();
    // An invalid command line is ignored as a whole.
    if (!m_cmdInfo.m_bParsed || !m_cmdInfo.m_bValid)
        return;
    if (m_cmdInfo.m_bSilent) {
        m_bSilent = true;
        m_bHiddenInTray = true;
        SetShowCommand(SW_HIDE);
    }
    for (int i = 0; i < m_cmdInfo.GetFileCount(); ++i)
        m_files.push_back(FullPath(m_cmdInfo.GetFile(i)));
    // Only one file is handed to a running instance.
    if (m_files.size() == 1) {
        CQlbSettingsStore().WriteString(
            SET_IMPORT, m_files[0], static_cast<DWORD>(m_files[0].size() * sizeof(wchar_t)));
    }
}

bool CQlbBrowserApp::InitOle()
{
    // Every page view is the site of its own browser control, so OLE is all
    // the pages need from here; the script bridge is a member.
    if (FAILED(OleInitialize(nullptr))) {
        kit::Hooks::ShowMessageBox(
            nullptr, kit::ResourceChain::MakeStrResource(IDS_OLE_INIT_FAILED), std::wstring(), MB_OK);
        return false;
    }
    m_bOleInitialised = true;
    return true;
}

void CQlbBrowserApp::CreateInfos()
{
    m_pInfos.reset(new CQlbInfos);
    m_pInfos->Initialize();
}

void CQlbBrowserApp::InstallLocators()
{
    // The logger is installed first thing at start-up, as everything logs.
    kit::Hooks::InstallDefaultMessageBoxSink();
    SetAppServiceEndpoint(&m_endpoint);
    SetAppRequestTexts(MakeRequestTexts(*m_pInfos, static_cast<int>(m_lcid)));
    m_pEnvironment.reset(new CInfosEnvironment(*m_pInfos));
    SetAppSoftwareItemEnvironment(m_pEnvironment.get());
}

void CQlbBrowserApp::RemoveLocators()
{
    SetAppSoftwareItemEnvironment(nullptr);
    m_pEnvironment.reset();
    SetAppRequestTexts(nullptr);
    SetAppServiceEndpoint(nullptr);
    SetAppMessageBoxSink(MessageBoxSink());
    SetAppLog(nullptr);
}

void CQlbBrowserApp::CreateTrayWindow()
{
    m_pTrayWnd.reset(new CTrayWnd(GetFrame()));
    if (!m_pTrayWnd->Init()) {
        m_log.Write(LOG_ERR, L"TrayWnd", L"init failed");
        return;
    }
    // Later starts are taken over from now on; one that came while this
    // instance started waits in the event until the watcher runs.
    if (m_pSingleInstance && m_pSingleInstance->IsOwner()
        && !m_pSingleInstance->StartWatcher(WM_SECOND_INSTANCE, m_pTrayWnd->Hwnd()))
        m_log.Write(LOG_ERR, kLogComponent, L"the single-instance watcher did not start");
    if (m_bUpgrade)
        m_pTrayWnd->ShowBalloon(IDS_NEW_VERSION_INSTALLED, 0, NIIF_INFO);
}

SPaneFactory CQlbBrowserApp::MakeFramePanes()
{
    return MakeViewPanes(&m_viewContext, [](const SViewContext& context) { return MakeListPageFactory(context); });
}

void CQlbBrowserApp::OnFrameCreateFailed(const std::wstring& step)
{
    if (m_sFrameFailure.empty())
        m_sFrameFailure = step;
}

void CQlbBrowserApp::OnQuitConfirmed()
{
    // No job or request starts from now on, whatever asks for one.
    CWorkerSlot::CloseAll();
    if (m_pSingleInstance)
        m_pSingleInstance->Withdraw(CProgramEnd::LeftUntilEndOf(CProgramEnd::EPart::Saves));
}

void CQlbBrowserApp::OnSessionEnded()
{
    m_log.Write(LOG_INF, kLogComponent, L"the Windows session ends; ending the process");
    CProgramEnd::EndProcess(0);
}

void CQlbBrowserApp::ReportStartFailure()
{
    // Also in a silent start: without its window the program does not run at all.
    const std::wstring step
        = m_sFrameFailure.empty() ? std::wstring(L"the main frame could not be created") : m_sFrameFailure;
    kit::Hooks::ShowMessageBox(
        nullptr, kit::ResourceChain::Format(IDS_START_FAILED, step.c_str()), std::wstring(), MB_OK | MB_ICONERROR);
}

// --- Commands ---

bool CQlbBrowserApp::OnCommand(UINT id)
{
    if (id == ID_APP_ABOUT) {
        OnAppAbout();
        return true;
    }
    return kit::App::OnCommand(id);
}

bool CQlbBrowserApp::OnUpdateCommand(kit::CmdState& state)
{
    if (state.id == ID_APP_ABOUT) {
        state.Enable(true);
        return true;
    }
    return kit::App::OnUpdateCommand(state);
}

// --- Shutdown ---

int CQlbBrowserApp::ExitInstance(int exitCode)
{
    // The frame's window has gone: a late script call finds no frame.
    m_bridge.SetFrame(nullptr);
    *m_pMainWindow = nullptr;
    // The frame cancelled every job when it quit, without waiting: the
    // threads are waited for here, where no handler of the frame is still
    // on the stack for a job to wait on. An end that did not come through
    // the quit (a start that failed) begins here.
    if (!CProgramEnd::HasBegun())
        CProgramEnd::Begin();
    if (!CProgramEnd::EndJobs()) {
        // A job thread that outlived its bound would use the logger and the
        // client information as they go: end the process now instead, once
        // what a job is writing is whole.
        m_log.Write(LOG_ERR, kLogComponent, L"background jobs still run at exit; ending the process");
        CProgramEnd::EndProcess(static_cast<UINT>(exitCode));
    }
    StopSplashThreads(CProgramEnd::LeftUntilEndOf(CProgramEnd::EPart::Teardown));
    // The watcher posts to the tray window: it stops before the window goes.
    if (m_pSingleInstance && !m_pSingleInstance->Stop(CProgramEnd::LeftUntilEndOf(CProgramEnd::EPart::Teardown)))
        m_log.Write(LOG_ERR, kLogComponent, L"the single-instance watcher still runs");
    m_pTrayWnd.reset();
    // Nothing may reach the client information once it is gone.
    SetAppSoftwareItemEnvironment(nullptr);
    m_pEnvironment.reset();
    m_pInfos.reset();
    kit::ResourceChain::FreeLanguageLibrary();
    return exitCode;
}

void CQlbBrowserApp::Shutdown()
{
    RemoveLocators();
    if (m_bOleInitialised) {
        OleUninitialize();
        m_bOleInitialised = false;
    }
    m_pSingleInstance.reset();
}
