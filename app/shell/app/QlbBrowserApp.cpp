#include "shell/app/QlbBrowserApp.h"

#include "foundation/LanguageDll.h"
#include "foundation/ModulePath.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbHelper.h"
#include "kit/app/ResourceChain.h"
#include "kit/frame/Document.h"
#include "res/resource.h"
#include "res/version/Version.h"
#include "shell/frame/MainFrame.h"

#include <commctrl.h>

#include <memory>

namespace {

const wchar_t kLogComponent[] = L"QlbBrowserApp";

} // namespace

CQlbBrowserApp::CQlbBrowserApp() = default;

CQlbBrowserApp::~CQlbBrowserApp() { SetAppLog(nullptr); }

std::wstring CQlbBrowserApp::GetLangFolder() const
{
    const size_t slash = m_sExePath.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : m_sExePath.substr(0, slash) + L"\\lang";
}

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
    docTemplate.createDocument = [] { return std::make_unique<kit::Document>(); };
    docTemplate.createFrame = [] { return std::make_unique<CMainFrame>(); };
    SetDocTemplate(std::move(docTemplate));
    if (!ProcessShellCommand()) {
        m_log.Write(LOG_ERR, kLogComponent, L"the main frame could not be created");
        return false;
    }
    return true;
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
    if (result.m_bOk)
        m_log.Write(LOG_INF, kLogComponent, L"language library %s loaded", path.c_str());
    else
        m_log.Write(
            LOG_ERR, kLogComponent, L"language library %s not loaded: %s", path.c_str(), result.GetText().c_str());
}

int CQlbBrowserApp::ExitInstance(int exitCode)
{
    kit::ResourceChain::FreeLanguageLibrary();
    return exitCode;
}

void CQlbBrowserApp::Shutdown() { SetAppLog(nullptr); }
