// The application object: choice and check of the language library.
#include "shell/app/QlbBrowserApp.h"

#include "foundation/LanguageDll.h"
#include "foundation/LocaleInfo.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbHelper.h"
#include "foundation/SettingsStore.h"
#include "foundation/StrFormat.h"
#include "foundation/VersionResource.h"
#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "shell/dialogs/QlbResLoadDlg.h"

namespace {

const wchar_t kLogComponent[] = L"QlbBrowserApp";
// The built-in texts are US English.
const LCID kBuiltInLcid = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

std::wstring Lower(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

} // namespace

BOOL CQlbBrowserApp::IsLanguageLibraryUnusable(const std::wstring& path)
{
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TRUE;
    std::vector<BYTE> block;
    VS_FIXEDFILEINFO info = {};
    if (ReadVersionBlock(path, block) != 0 || !QueryFixedFileInfo(block, info))
        return TRUE;
    const DWORD major = HIWORD(info.dwFileVersionMS);
    const DWORD minor = LOWORD(info.dwFileVersionMS);
    const DWORD build = HIWORD(info.dwFileVersionLS);
    return major == static_cast<DWORD>(kQlbVersionMajor) && minor == static_cast<DWORD>(kQlbVersionMinor)
            && build == static_cast<DWORD>(kQlbVersionBuild)
        ? FALSE
        : TRUE;
}

void CQlbBrowserApp::ChooseLanguageLibrary(
    const std::wstring& langFolder, std::wstring& path, bool& unusable, LCID& lcid)
{
    path = GetLanguageDllPath(langFolder);
    CLanguageDllList installed;
    if (EnumInstalledLanguages(langFolder, installed).m_bOk)
        lcid = ::GetLanguageLcid(installed, path, GetUserDefaultLCID());
    unusable = IsLanguageLibraryUnusable(path) != FALSE;
}

bool CQlbBrowserApp::LoadLanguageLibrary()
{
    SLanguageChoice choice;
    choice.m_lcid = m_lcid;
    const bool started = LoadLanguageLibrary(GetLangFolder(), m_bSilent, choice);
    m_lcid = choice.m_lcid;
    m_sLanguageCode = choice.m_sCode;
    return started;
}

bool CQlbBrowserApp::LoadLanguageLibrary(const std::wstring& langFolder, bool silent, SLanguageChoice& choice)
{
    std::wstring path;
    bool unusable = false;
    ChooseLanguageLibrary(langFolder, path, unusable, choice.m_lcid);
    if (!path.empty() && unusable && !silent) {
        GetAppLog().Write(LOG_WAR, kLogComponent, L"language library %s is missing or out of date", path.c_str());
        CQlbResLoadDlg question;
        if (question.DoModal(nullptr) == IDCANCEL)
            return false;
    }
    if (unusable) {
        // Choose again from the user's locale.
        CQlbSettingsStore().DeleteValue(SET_LANGUAGEDLL);
        ChooseLanguageLibrary(langFolder, path, unusable, choice.m_lcid);
    }
    choice.m_sCode = Lower(CLocaleInfo(choice.m_lcid).GetCode());

    if (!path.empty() && !unusable && LoadCheckedLanguageLibrary(path, silent))
        return true;
    // The built-in English resources. The service answers in the language of
    // the locale id a request carries: after a library of another language
    // could not be used, that is the English the user sees (the user's own
    // English locale, when the user's language is English).
    choice.m_sCode = L"en";
    if (!path.empty())
        choice.m_lcid = GetRequestLcid(L"en", kBuiltInLcid, GetUserDefaultLCID());
    return kit::ResourceChain::Program() != nullptr;
}

bool CQlbBrowserApp::LoadCheckedLanguageLibrary(const std::wstring& path, bool silent)
{
    // Only the path that passed the check is loaded, and only as data.
    const CQlbResult result = kit::ResourceChain::LoadLanguageLibrary(
        path, MakePackedVersion(kQlbVersionMajor, kQlbVersionMinor, kQlbVersionBuild, 0));
    CLog& log = GetAppLog();
    if (result.m_bOk) {
        log.Write(LOG_INF, kLogComponent, L"language library %s loaded", path.c_str());
        return true;
    }
    // It may still be being written, or be damaged: the start goes on in English.
    log.Write(LOG_ERR, kLogComponent, L"language library %s not loaded: %s", path.c_str(), result.GetText().c_str());
    if (!silent)
        kit::Hooks::ShowMessageBox(nullptr, FormatW(L"Resource DLL %s could not be loaded.", path.c_str()),
            std::wstring(), MB_OK | MB_ICONERROR);
    return false;
}
