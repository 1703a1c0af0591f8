/*
 * Runs the three self-update thread bodies and starts each in its own function-local static worker
 * slot. StartIn gives a body its own context copy carrying the run's cancel event and a steps
 * object from the factory. The check stores the package address through SetSelfUpdateAddress
 * before it posts anything; the download body reads it back. The Decide functions and the path
 * check work on plain values only and touch neither threads nor settings.
 */
#include "shell/frame/SelfUpdateThreads.h"

#include <cwctype>
#include <mutex>

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/SettingsStore.h"
#include "foundation/Worker.h"
#include "shell/dialogs/SelfUpdateDlg.h"

namespace {

const wchar_t kLog[] = L"SelfUpdate";
const wchar_t kPackageExtension[] = L".msi";

// Written by the check thread and read by the download thread; every access goes through this
// lock.
std::mutex g_addressLock;
std::wstring g_address;

CWorkerSlot& CheckSlot()
{
    static CWorkerSlot slot;
    return slot;
}

CWorkerSlot& DownloadSlot()
{
    static CWorkerSlot slot;
    return slot;
}

CWorkerSlot& StartupSlot()
{
    static CWorkerSlot slot;
    return slot;
}

bool IsCancelled(const SSelfUpdateThreadContext& context)
{
    // A zero timeout only polls; a context without an event never counts as cancelled.
    return context.cancelEvent != nullptr && WaitForSingleObject(context.cancelEvent, 0) == WAIT_OBJECT_0;
}

void Post(const SSelfUpdateThreadContext& context, UINT message, WPARAM wParam = 0)
{
    // Once the run is cancelled the message is dropped, so a stopped thread posts nothing more to
    // the frame.
    if (!IsCancelled(context))
        PostMessageW(context.frame, message, wParam, 0);
}

bool IsPlainNameChar(wchar_t c)
{
    // Only ASCII letters and digits plus '.', '_' and '-', so "setup 2.msi" is refused for its
    // space, and so is any other path separator.
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'.' || c == L'_'
        || c == L'-';
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    // Names of different length are unequal at once; otherwise each character is compared after
    // towlower.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (towlower(a[i]) != towlower(b[i]))
            return false;
    return true;
}

// Installs the package when it may be installed; the program then quits
// without a question, as the installer waits for it and starts the new version.
void InstallPackage(ISelfUpdateSteps& steps, const SSelfUpdateThreadContext& context, const std::wstring& package)
{
    // The path is checked before the cancel test and before Install, which runs its own signature
    // check.
    if (!IsAcceptedPackagePath(package, steps.GetTempFolder())) {
        GetAppLog().Write(
            LOG_ERR, kLog, L"Update package %s not installed: not a package of the temporary folder", package.c_str());
        return;
    }
    if (IsCancelled(context))
        return;
    // The own process id lets the installer wait for this process; wParam 1 makes the frame quit
    // without a question.
    if (steps.Install(package, static_cast<int>(GetCurrentProcessId()), context.hiddenInTray))
        Post(context, WM_QUIT_APP, 1);
}

bool StartIn(CWorkerSlot& slot, const SSelfUpdateThreadContext& context, SelfUpdateStepsFactory factory,
    void (*body)(ISelfUpdateSteps&, const SSelfUpdateThreadContext&))
{
    // Without a factory or a window nothing starts and the caller gets false.
    if (!factory || context.frame == nullptr)
        return false;
    return slot.Start(context.frame, [context, factory, body](const CWorkerRun& run) {
        // Each run takes a copy whose cancel event is the run's own, replacing the caller's; the
        // copy also keeps the shared client information alive for the raw pointer handed to the
        // factory.
        SSelfUpdateThreadContext own = context;
        own.cancelEvent = run.CancelEvent();
        std::unique_ptr<ISelfUpdateSteps> steps = factory(own.cancelEvent, own.infos.get());
        // A factory that returns null ends the run doing nothing.
        if (steps)
            body(*steps, own);
    });
}

} // namespace

SSelfUpdateAnswer AskWithSelfUpdateDialog(HWND owner)
{
    CSelfUpdateDlg dialog;
    SSelfUpdateAnswer answer;
    answer.code = dialog.DoModal(owner);
    // The boxes are read whatever the end code; DecideSelfUpdateAnswer decides whether they count.
    answer.installNow = dialog.m_bInstallNow;
    answer.automatic = dialog.m_bAutomaticInstall;
    return answer;
}

ESelfUpdateStep DecideSelfUpdateStep(bool automatic, bool downloadRunning, bool hiddenInTray)
{
    // A running download wins, then the automatic setting, then the tray state: automatic and
    // hidden in the tray gives SELFUPDATE_START, not a pop-up.
    if (downloadRunning)
        return SELFUPDATE_NOTHING;
    if (automatic)
        return SELFUPDATE_START;
    return hiddenInTray ? SELFUPDATE_POPUP : SELFUPDATE_ASK;
}

SSelfUpdateAnswerAction DecideSelfUpdateAnswer(const SSelfUpdateAnswer& answer)
{
    SSelfUpdateAnswerAction action;
    if (answer.code == IDABORT || answer.code == IDCLOSE)
        return action;
    action.writeSetting = true;
    // Written as 1 or 0, the values the check compares against 1.
    action.automatic = answer.automatic ? 1 : 0;
    action.start = answer.installNow;
    return action;
}

bool IsAcceptedPackagePath(const std::wstring& path, const std::wstring& tempFolder)
{
    // The last backslash splits folder from name; a path without one is refused, as is an empty
    // temporary folder.
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos || tempFolder.empty())
        return false;
    std::wstring folder = tempFolder;
    while (folder.size() > 1 && folder.back() == L'\\')
        folder.pop_back();
    // The folder must match exactly, without case, so a file in a subfolder is refused.
    if (!EqualNoCase(path.substr(0, slash), folder))
        return false;
    const std::wstring name = path.substr(slash + 1);
    const size_t extension = wcslen(kPackageExtension);
    // The name must be longer than ".msi", so ".msi" alone is refused; "Setup_2.1.MSI" passes, as
    // the extension is compared without case.
    if (name.size() <= extension || !EqualNoCase(name.substr(name.size() - extension), kPackageExtension))
        return false;
    for (wchar_t c : name)
        if (!IsPlainNameChar(c))
            return false;
    return true;
}

void SetSelfUpdateAddress(const std::wstring& address)
{
    std::lock_guard<std::mutex> lock(g_addressLock);
    g_address = address;
}

std::wstring GetSelfUpdateAddress()
{
    std::lock_guard<std::mutex> lock(g_addressLock);
    return g_address;
}

void RunSelfUpdateCheck(ISelfUpdateSteps& steps, const SSelfUpdateThreadContext& context)
{
    // A failed version read, or no newer version, ends the check without a message.
    if (!steps.ReadOwnVersion() || !steps.CheckForUpdate())
        return;
    // When InitBits fails, IsDownloadActive is not called and no download counts as running.
    const bool downloadRunning = steps.InitBits() && steps.IsDownloadActive();
    DWORD automatic = 0;
    // The value starts at 0, and only 1 means automatic installation.
    CQlbSettingsStore().ReadDword(SET_SELFUPDATE, automatic);
    // The address is stored before any message is posted, so a download thread that
    // WM_START_SELFUPDATE starts finds it.
    SetSelfUpdateAddress(steps.GetDownloadUrl());
    switch (DecideSelfUpdateStep(automatic == 1, downloadRunning, context.hiddenInTray)) {
    case SELFUPDATE_START:
        Post(context, WM_START_SELFUPDATE);
        break;
    case SELFUPDATE_POPUP:
        Post(context, WM_SHOW_UPDATE_POPUP);
        break;
    case SELFUPDATE_ASK: {
        // The dialog runs on this worker thread, modal over the frame; it is skipped when no
        // question is given or the run is cancelled.
        if (!context.ask || IsCancelled(context))
            break;
        const SSelfUpdateAnswerAction action = DecideSelfUpdateAnswer(context.ask(context.frame));
        if (action.writeSetting)
            CQlbSettingsStore().WriteDword(SET_SELFUPDATE, action.automatic);
        if (action.start)
            Post(context, WM_START_SELFUPDATE);
        break;
    }
    default:
        break;
    }
}

void RunSelfUpdateDownload(ISelfUpdateSteps& steps, const SSelfUpdateThreadContext& context)
{
    const std::wstring address = GetSelfUpdateAddress();
    // Without a stored address, or when BITS cannot start, there is nothing to download.
    if (address.empty() || !steps.InitBits())
        return;
    std::wstring package;
    // A finished job yields its package; otherwise a new download into the temporary folder is
    // started, named after the address.
    if (!steps.WaitForDownload(package)) {
        if (IsCancelled(context))
            return;
        package = steps.GetTempFolder() + L"\\" + CSelfUpdater::GetFileNameFromUrl(address);
        // The name taken from the address is checked before anything is downloaded.
        if (!IsAcceptedPackagePath(package, steps.GetTempFolder())) {
            GetAppLog().Write(
                LOG_ERR, kLog, L"Update package of %s not downloaded: no plain package name", address.c_str());
            return;
        }
        if (!steps.StartDownload(address, package)) {
            // A failed start leaves failed jobs behind, which are cancelled here.
            steps.CancelFailedJobs();
            return;
        }
    }
    // A package from a finished job also passes InstallPackage's path check.
    InstallPackage(steps, context, package);
}

void RunStartupInstaller(ISelfUpdateSteps& steps, const SSelfUpdateThreadContext& context)
{
    if (!steps.InitBits())
        return;
    std::wstring package;
    // A download from an earlier run is installed; without one, leftover packages are deleted
    // unless the run is cancelled.
    if (steps.WaitForDownload(package))
        InstallPackage(steps, context, package);
    else if (!IsCancelled(context))
        steps.DeleteTempPackages();
}

bool StartSelfUpdateCheck(const SSelfUpdateThreadContext& context, SelfUpdateStepsFactory factory)
{
    return StartIn(CheckSlot(), context, std::move(factory), RunSelfUpdateCheck);
}

bool StartSelfUpdateDownload(const SSelfUpdateThreadContext& context, SelfUpdateStepsFactory factory)
{
    return StartIn(DownloadSlot(), context, std::move(factory), RunSelfUpdateDownload);
}

bool StartStartupInstaller(const SSelfUpdateThreadContext& context, SelfUpdateStepsFactory factory)
{
    return StartIn(StartupSlot(), context, std::move(factory), RunStartupInstaller);
}

bool IsSelfUpdateCheckRunning() { return CheckSlot().IsRunning(); }
bool IsSelfUpdateDownloadRunning() { return DownloadSlot().IsRunning(); }
bool IsStartupInstallerRunning() { return StartupSlot().IsRunning(); }

bool StopSelfUpdateThreads(DWORD timeoutMs)
{
    CWorkerSlot* slots[] = { &CheckSlot(), &DownloadSlot(), &StartupSlot() };
    // All three are stopped first so they wind down together, then each is joined.
    for (CWorkerSlot* slot : slots)
        slot->Stop();
    const DWORD start = GetTickCount();
    bool ended = true;
    for (CWorkerSlot* slot : slots) {
        // DWORD subtraction survives a GetTickCount wrap; with 1000 ms in all and 800 spent, the
        // next join gets at most 200, and once the budget is spent later joins get 0.
        const DWORD elapsed = GetTickCount() - start;
        // Join comes first in the expression, so every slot is joined even after one has not
        // ended.
        ended = slot->Join(elapsed >= timeoutMs ? 0 : timeoutMs - elapsed) && ended;
    }
    return ended;
}
