#pragma once
// The program's application object. InitInstance runs the start-up in a
// fixed order: logger, command line, single instance (a second start hands
// its file to the first and ends), common controls and OLE, the language
// library, the client information, the one-time steps of a new program
// version, the splash, the document with the main frame, the tray window and
// the frame's post-start step.
//
// The process-wide locators (logger, service endpoint, request texts, the
// program model's client-information seam, the message-box sink) are
// installed here and nowhere else, and removed again in Shutdown.
//
// Shutdown is explicit, after the message loop (the frame has already
// cancelled every job when it quit, and this instance takes over no later
// start since then): ExitInstance waits for the jobs' threads, stops the
// splash threads and the single-instance watcher (every wait bounded and
// dispatching sent messages), then frees the tray window, the client
// information and the language library; Shutdown removes the locators, ends
// OLE and lets a later start go ahead. Nothing is left to static destructors.
//
// Topic files: QlbBrowserApp.cpp (start-up order, getters, shutdown),
// QlbBrowserAppLanguage.cpp (choice and check of the language library),
// QlbBrowserAppVersion.cpp (the one-time steps of a new version),
// QlbBrowserAppSplash.cpp (the splash and About windows' threads).
#include "foundation/Log.h"
#include "kit/app/App.h"
#include "service/ServiceEndpoint.h"
#include "shell/app/CmdLineInfo.h"
#include "shell/app/SingleInstance.h"
#include "shell/frame/FrameHost.h"
#include "shell/frame/FramePanes.h"
#include "views/ViewContext.h"
#include "views/html/ImpIDispatch.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CQlbInfos;
class CQlbRegistryManager;
class CQlbSettingsStore;
class CTrayWnd;
class IFrameOperations;
class ISoftwareItemEnvironment;

class CQlbBrowserApp : public kit::App, public IFrameHost {
public:
    // The program version as the setting Version stores it.
    static const DWORD kVersionValue;
    // The exit code of a start that could not make its main window.
    static constexpr int kStartFailedExitCode = 2;
    // The exit code of a start that ended because an earlier instance did not end.
    static constexpr int kEarlierNotEndedExitCode = 3;

    CQlbBrowserApp();
    ~CQlbBrowserApp() override;

    // --- Paths (empty while the program's path is unknown or has no folder) ---
    std::wstring GetLangFolder() const;
    std::wstring GetStylesFolder() const override;
    // The registry-editor launcher of the entry's view (LauncherFileName):
    // qlbro64.exe when want64 on 64-bit Windows, whatever this program's own
    // build, else qlbro32.exe.
    std::wstring GetLauncherPath(bool want64) const;
    // "\"<program path>\" -A"; empty without a program path.
    std::wstring GetAutoStartCommand() const;
    // This process's id.
    DWORD GetOwnProcessId() const { return GetCurrentProcessId(); }

    // The pure forms of the paths, for a given program path.
    static std::wstring ProgramFolderFile(const std::wstring& exePath, const wchar_t* name);
    static std::wstring LauncherPathFor(const std::wstring& exePath, bool on64BitWindows, bool want64);

    // --- IFrameHost ---
    std::wstring GetLanguageCode() const override { return m_sLanguageCode; }
    bool IsHiddenInTray() const override { return m_bHiddenInTray; }
    void SetHiddenInTray(bool hidden) override { m_bHiddenInTray = hidden; }
    CTrayWnd* GetTrayWnd() const override { return m_pTrayWnd.get(); }
    std::wstring GetBrandingTitle() const override;
    int GetCommandLineFileCount() const override { return static_cast<int>(m_files.size()); }
    std::wstring GetCommandLineFile(int index) const override;
    bool IsSilentStart() const override { return m_bSilent; }
    const CQlbInfos* GetInfos() const override { return m_pInfos.get(); }
    LCID GetLanguageLcid() const override { return m_lcid; }
    void OnFrameCreateFailed(const std::wstring& step) override;
    void OnQuitConfirmed() override;
    void OnSessionEnded() override;

    // --- The one-time steps of a new program version (QlbBrowserAppVersion.cpp) ---
    // TRUE only when Version can be read and is not this version.
    static BOOL IsVersionUpgrade(CQlbSettingsStore& store);
    // On an upgrade: deletes ServerUpdate and enables the not-installed filter.
    // Returns whether it was one (the tray then tells the user).
    static BOOL ApplyUpgradeSteps(CQlbSettingsStore& store);
    // When Version is missing or another: clears the stored messages, writes
    // or removes the autostart entry as AutoStart says (absent counts as 1,
    // values other than 0 and 1 leave it), then writes Version. Nothing
    // without a program path.
    static void ApplyVersionSettings(CQlbRegistryManager& store, const std::wstring& exePath);
    // Sets the filter bit of the programs that are not installed in a stored Filter.
    static void EnableNotInstalledFilter(CQlbSettingsStore& store);

    // --- Language library (QlbBrowserAppLanguage.cpp) ---
    // TRUE when the file is missing, has no readable version or is not of
    // this program's major.minor.build (the revision is not looked at).
    static BOOL IsLanguageLibraryUnusable(const std::wstring& path);
    // Loads a library that passed that check. When it still cannot be loaded
    // the start goes on with the built-in English texts (false), after the
    // box "Resource DLL <path> could not be loaded." unless the start is silent.
    static bool LoadCheckedLanguageLibrary(const std::wstring& path, bool silent);
    // The language a start runs in: the locale id its service requests carry
    // and the language code of its texts.
    struct SLanguageChoice {
        LCID m_lcid = 0;
        std::wstring m_sCode;
    };
    // Chooses the library of the language folder (the stored choice, else
    // the user's locale), asks about one that is missing or out of date
    // unless silent, and loads it. The locale id is the user's own when the
    // library is of the user's language (GetRequestLcid). Without a library
    // of the user's locale the start runs in the built-in English with the
    // user's locale id; when the chosen library could not be used, in the
    // English the user sees: 1033, or the user's own English locale. False
    // ends the start: the user cancelled, or not even the built-in resources
    // exist.
    static bool LoadLanguageLibrary(const std::wstring& langFolder, bool silent, SLanguageChoice& choice);

    // The About window: the splash on a thread of its own, without time-out,
    // with the link, over the main window.
    void OnAppAbout();
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(kit::CmdState& state) override;

protected:
    bool InitInstance() override;
    int ExitInstance(int exitCode) override;
    void Shutdown() override;
    // The main window's panes: the views (tests make one fail).
    virtual SPaneFactory MakeFramePanes();

private:
    class CInfosEnvironment;
    struct SSplashRun;

    void TakeCommandLine();
    bool InitOle();
    // False ends the start.
    bool LoadLanguageLibrary();
    static void ChooseLanguageLibrary(const std::wstring& langFolder, std::wstring& path, bool& unusable, LCID& lcid);
    void CreateInfos();
    void InstallLocators();
    void RemoveLocators();
    void CreateTrayWindow();
    // The main window could not be made: says so, with the step that failed.
    void ReportStartFailure();
    void StartSplash(UINT timeoutMs);
    void StartSplashThread(HWND parent, UINT timeoutMs, bool about);
    // Closes every splash and About window and waits for their threads.
    void StopSplashThreads(DWORD timeoutMs);
    static unsigned SplashThreadProc(const std::shared_ptr<SSplashRun>& run);
    CMainFrame* GetFrame() const;

    CLog m_log;
    std::wstring m_sExePath;
    CCmdLineInfo m_cmdInfo;
    std::vector<std::wstring> m_files;
    bool m_bSilent = false;
    bool m_bHiddenInTray = false;
    bool m_bUpgrade = false;
    bool m_bOleInitialised = false;
    // The first step of the main window's creation that failed; empty while none did.
    std::wstring m_sFrameFailure;
    std::unique_ptr<CSingleInstance> m_pSingleInstance;
    LCID m_lcid = 0;
    std::wstring m_sLanguageCode = L"en";
    std::unique_ptr<CQlbInfos> m_pInfos;
    std::unique_ptr<CInfosEnvironment> m_pEnvironment;
    CServiceEndpoint m_endpoint;
    std::unique_ptr<CTrayWnd> m_pTrayWnd;
    std::vector<std::shared_ptr<SSplashRun>> m_splashRuns;
    // The main frame's window while it exists, for the splash threads.
    std::shared_ptr<std::atomic<HWND>> m_pMainWindow = std::make_shared<std::atomic<HWND>>(nullptr);

    // --- The main window's views ---
    // The pages' window.external, the context every view is made with (the
    // frame's operations, the bridge, the styles folder) and what answers
    // the views' calls on the frame.
    CImpIDispatch m_bridge;
    SViewContext m_viewContext;
    std::unique_ptr<IFrameOperations> m_pFrameOperations;
};

// The main frame while it exists as a window, else null.
CMainFrame* GetMainFrame();
