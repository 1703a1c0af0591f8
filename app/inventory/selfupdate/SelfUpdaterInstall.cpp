// The self-update's package files and the start of the Windows Installer.
#include "inventory/selfupdate/SelfUpdater.h"

#include <shellapi.h>

#include <vector>

#include "foundation/Log.h"
#include "foundation/MessageSink.h"
#include "foundation/ResourceModule.h"
#include "inventory/selfupdate/SelfUpdateVerifier.h"
#include "foundation/StrFormat.h"
#include "res/resource.h"

namespace {

const wchar_t kComponent[] = L"SelfUpdate";
const wchar_t kDefaultTempFolder[] = L"C:\\Temp";
// GetTempFolder gives its buffer one more slot for the terminating null; a TEMP longer than this
// is not used.
const DWORD kMaxTempFolderChars = 260;

// Refuses "." and "..", control characters below 32, and the characters Windows forbids in file
// names, so a slash, backslash or quote can never reach the path or the quoted command line.
bool IsSafeFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (wchar_t c : name) {
        if (c < 32 || wcschr(L"<>:\"/\\|?*", c) != nullptr)
            return false;
    }
    return true;
}

} // namespace

bool CSelfUpdater::IsDownloadUrl(const std::wstring& url)
{
    size_t hostStart = 0;
    if (_wcsnicmp(url.c_str(), L"http://", 7) == 0)
        hostStart = 7;
    else if (_wcsnicmp(url.c_str(), L"https://", 8) == 0)
        hostStart = 8;
    else
        return false;
    if (hostStart >= url.size() || url[hostStart] == L'/')
        return false;
    // Every character of the whole address is checked: a control character, DEL or a backslash
    // anywhere refuses it.
    for (wchar_t c : url) {
        if (c < 32 || c == 127 || c == L'\\')
            return false;
    }
    return true;
}

std::wstring CSelfUpdater::GetTempFolder()
{
    wchar_t folder[kMaxTempFolderChars + 1];
    // When the value fits the 261-slot buffer, the call returns the characters copied; otherwise
    // it returns the size needed including the null. So an unset or empty TEMP (0) and any value
    // over 260 characters both fall back to C:\Temp.
    DWORD length = GetEnvironmentVariableW(L"TEMP", folder, kMaxTempFolderChars + 1);
    if (length == 0 || length > kMaxTempFolderChars)
        return kDefaultTempFolder;
    return std::wstring(folder, length);
}

std::wstring CSelfUpdater::GetFileNameFromUrl(const std::wstring& url)
{
    // The name becomes a path in TEMP and a quoted part of the installer's
    // command line, so nothing of the address may leave that folder or the quotes.
    std::wstring path = url.substr(0, url.find_first_of(L"?#"));
    size_t slash = path.find_last_of(L"/\\");
    if (slash == std::wstring::npos || slash == 0)
        return std::wstring();
    std::wstring name = path.substr(slash + 1);
    return IsSafeFileName(name) ? name : std::wstring();
}

void CSelfUpdater::DeleteTempPackages()
{
    const std::wstring folder = GetTempFolder();
    WIN32_FIND_DATAW found;
    // Matches every file in TEMP whose name starts with Quellbrook, package or not; directories
    // that match are skipped.
    CScopedFind find(FindFirstFileW((folder + L"\\Quellbrook*.*").c_str(), &found));
    if (!find)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            DeleteFileW(FormatW(L"%s\\%s", folder.c_str(), found.cFileName).c_str());
    } while (FindNextFileW(find.Get(), &found));
}

// For ("C:\T\Q.msi", 42, true) this gives: /i "C:\T\Q.msi" WAITPID=42 WAITTIMEOUT=10000
// RESTARTAPP=1 RESTART_PARAMS="-A" /qn. With a processId of 0 or less, WAITPID and WAITTIMEOUT are
// left out.
std::wstring CSelfUpdater::GetInstallCommandLine(const std::wstring& packagePath, int processId, bool hiddenInTray)
{
    const wchar_t* restart = hiddenInTray ? L"RESTART_PARAMS=\"-A\"" : L"RESTART_PARAMS=\"\"";
    if (processId > 0)
        return FormatW(
            L"/i \"%s\" WAITPID=%i WAITTIMEOUT=10000 RESTARTAPP=1 %s /qn", packagePath.c_str(), processId, restart);
    return FormatW(L"/i \"%s\" RESTARTAPP=1 %s /qn", packagePath.c_str(), restart);
}

std::wstring CSelfUpdater::GetInstallerPath()
{
    std::vector<wchar_t> folder(MAX_PATH);
    UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    // When the buffer is too small, the first call returns the size needed including the null, so
    // the retry has room. The check below rejects a failure (0) or a second overflow.
    if (length >= folder.size()) {
        folder.resize(length + 1);
        length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    }
    if (length == 0 || length >= folder.size())
        return std::wstring();
    return std::wstring(folder.data(), length) + L"\\msiexec.exe";
}

void CSelfUpdater::RefusePackage(const std::wstring& packagePath, const CQlbResult& verdict)
{
    GetAppLog().Write(
        LOG_ERR, kComponent, L"Update package %s refused: %s", packagePath.c_str(), verdict.GetText().c_str());
    if (!DeleteFileW(packagePath.c_str()))
        GetAppLog().Write(LOG_ERR, kComponent, L"Refused package %s not deleted, Code: %i", packagePath.c_str(),
            static_cast<int>(GetLastError()));
    // Also cancels any job of the own name that is neither cancelled nor acknowledged.
    CancelOwnJobs();
}

BOOL CSelfUpdater::Install(const std::wstring& packagePath, int processId, bool hiddenInTray)
{
    // Held open without write or delete sharing until the installer has been
    // started, so the package judged is the package run.
    CScopedFile package(CreateFileW(
        packagePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!package)
        return FALSE;
    // A verifier set through SetVerifier replaces the default check entirely. Otherwise the
    // expected signer is read from the settings at each install, and an empty one makes Verify
    // refuse.
    CQlbResult verdict = m_verifier
        ? m_verifier(packagePath, package.Get())
        : CSelfUpdateVerifier::Verify(packagePath, package.Get(), CSelfUpdateVerifier::ReadExpectedSigner());
    if (!verdict.m_bOk) {
        package.Reset();
        RefusePackage(packagePath, verdict);
        return FALSE;
    }
    const std::wstring installer = GetInstallerPath();
    if (installer.empty())
        return FALSE;
    const std::wstring parameters = GetInstallCommandLine(packagePath, processId, hiddenInTray);
    // With the main window shown, the user is told before the installer starts; the package stays
    // open and locked meanwhile.
    if (!hiddenInTray)
        ShowMessageBox(LoadResString(IDS_SELFUPDATE_INSTALLING), LoadResString(IDS_SELFUPDATE_CAPTION),
            MB_OK | MB_ICONINFORMATION);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // Makes ShellExecuteExW finish the launch before it returns, so the package handle, which
    // closes only when Install returns, is released only after msiexec has been started.
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = installer.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    BOOL started = ShellExecuteExW(&info);
    if (!started)
        GetAppLog().Write(LOG_ERR, kComponent, L"Installer not started for %s, Code: %i", packagePath.c_str(),
            static_cast<int>(GetLastError()));
    return started;
}
