#include "shell/app/QlbBrowserApp.h"

#include "foundation/LanguageDll.h"
#include "foundation/ModulePath.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbHelper.h"
#include "kit/app/ResourceChain.h"
#include "inventory/store/QlbRegistryManager.h"
#include "res/resource.h"
#include "res/version/Version.h"
#include "shell/doc/QlbBrowserDoc.h"
#include "shell/frame/MainFrame.h"
#include "shell/panes/FrameOperationsAdapter.h"
#include "shell/panes/ViewPanes.h"
#include "shell/tray/TrayWnd.h"
#include "views/programlist/ListPageFactory.h"

#include <commctrl.h>
#include <ole2.h>

#include <cwctype>
#include <memory>

namespace {

const wchar_t kLogComponent[] = L"QlbBrowserApp";

} // namespace

CQlbBrowserApp::CQlbBrowserApp() = default;

CQlbBrowserApp::~CQlbBrowserApp() { SetAppLog(nullptr); }

std::wstring CQlbBrowserApp::ProgramFolderPath(const wchar_t* name) const
{
    const size_t slash = m_sExePath.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : m_sExePath.substr(0, slash + 1) + name;
}

std::wstring CQlbBrowserApp::GetLangFolder() const { return ProgramFolderPath(L"lang"); }

std::wstring CQlbBrowserApp::GetStylesFolder() const { return ProgramFolderPath(L"styles"); }

bool CQlbBrowserApp::InitInstance()
{
    m_log.Configure(nullptr, HKEY_CURRENT_USER, REG_KEY_ROOT, 0);
    SetAppLog(&m_log);
    m_sExePath = GetModulePath();

    INITCOMMONCONTROLSEX controls = { sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES };
    InitCommonControlsEx(&controls);

    LoadLanguageLibrary();

    kit::DocTemplate docTemplate;
    docTemplate.resourceId = IDR_MAINFRAME;
    docTemplate.createDocument = [] { return std::make_unique<CQlbBrowserDoc>(); };
    // --- The main window's views: the frame gets its panes from the views,
    // which call the frame through m_pFrameOperations and hand the pages
    // the one script bridge. The browser controls of the pages need OLE.
    if (SUCCEEDED(OleInitialize(nullptr)))
        m_bOleInitialised = true;
    else
        m_log.Write(LOG_ERR, kLogComponent, L"OLE could not be initialised");
    m_viewContext.m_pBridge = &m_bridge;
    m_viewContext.m_sStylesFolder = GetStylesFolder();
    docTemplate.createFrame = [this] {
        auto frame = std::make_unique<CMainFrame>(this,
            MakeViewPanes(&m_viewContext, [](const SViewContext& context) { return MakeListPageFactory(context); }));
        m_pFrameOperations = std::make_unique<CFrameOperationsAdapter>(*frame);
        m_viewContext.m_pFrame = m_pFrameOperations.get();
        m_bridge.SetFrame(m_pFrameOperations.get());
        return frame;
    };
    // --- end of the views' block
    SetDocTemplate(std::move(docTemplate));
    // The window comes back as it was left; the frame places a normal one itself.
    SMainFramePlacement placement;
    if (CQlbRegistryManager().ReadMainFrame(placement))
        SetShowCommand(static_cast<int>(placement.m_placement.showCmd));
    if (!ProcessShellCommand()) {
        m_log.Write(LOG_ERR, kLogComponent, L"the main frame could not be created");
        return false;
    }
    CreateTrayWindow();
    return true;
}

void CQlbBrowserApp::CreateTrayWindow()
{
    CMainFrame* frame = dynamic_cast<CMainFrame*>(MainFrame());
    m_pTrayWnd.reset(new CTrayWnd(frame));
    if (!m_pTrayWnd->Init())
        m_log.Write(LOG_ERR, L"TrayWnd", L"init failed");
}

void CQlbBrowserApp::LoadLanguageLibrary()
{
    // The library is only ever loaded by its full path as a data file. One
    // that does not load or has another version leaves the built-in English.
    const std::wstring path = GetLanguageDllPath(GetLangFolder());
    if (path.empty())
        return;
    const CQlbResult result = kit::ResourceChain::LoadLanguageLibrary(
        path, MakePackedVersion(QLB_VERSION_MAJOR, QLB_VERSION_MINOR, QLB_VERSION_BUILD, 0));
    if (result.m_bOk) {
        // The library's folder is named by its language code.
        const size_t slash = path.rfind(L'\\');
        const size_t folder
            = slash == std::wstring::npos || slash == 0 ? std::wstring::npos : path.rfind(L'\\', slash - 1);
        if (folder != std::wstring::npos) {
            m_sLanguageCode = path.substr(folder + 1, slash - folder - 1);
            for (wchar_t& c : m_sLanguageCode)
                c = static_cast<wchar_t>(towlower(c));
        }
        m_log.Write(LOG_INF, kLogComponent, L"language library %s loaded", path.c_str());
    } else
        m_log.Write(
            LOG_ERR, kLogComponent, L"language library %s not loaded: %s", path.c_str(), result.GetText().c_str());
}

int CQlbBrowserApp::ExitInstance(int exitCode)
{
    // The frame's window has gone: a late script call finds no frame.
    m_bridge.SetFrame(nullptr);
    m_pTrayWnd.reset();
    kit::ResourceChain::FreeLanguageLibrary();
    return exitCode;
}

void CQlbBrowserApp::Shutdown()
{
    if (m_bOleInitialised)
        OleUninitialize();
    m_bOleInitialised = false;
    SetAppLog(nullptr);
}
