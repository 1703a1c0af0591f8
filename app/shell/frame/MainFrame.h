#pragma once
// The program's main window, of the window class "QuellbrookFrame": the
// ribbon, the split client area (the page container above, the details and
// news tabs below), the status bar, the long-lived helpers it starts (the
// uninstall-key watcher and the scan scheduler), its commands, and closing
// into the tray versus quitting.
//
// The class is split by topic: MainFrame.cpp (creation, ribbon, layout,
// pages, window state, close and quit), MainFrameCommands.cpp (the command
// handlers and their states, import of program lists, filter, columns, web
// search, appearance), MainFrameSearches.cpp (searches, job messages and
// their results), MainFrameAnimation.cpp (the busy state and the self-update
// threads), MainFramePages.cpp (operations that pages, views and the tray
// call), MainFrameActions.cpp (program commands and the cleaner's launcher),
// MainFrameCustomize.cpp (the quick access toolbar, the user's keys and the
// customise sheet), MainFrameKeyboard.cpp (Tab, F6 and Ctrl+Tab between the
// places of the window, FocusOrder.h).
//
// Quitting: once the quit step has begun, private messages that workers
// still deliver do nothing, and the waits for the scheduler, the watcher and
// the document's jobs keep dispatching sent messages, so a worker that is
// sending at that moment cannot deadlock the main thread.
#include <windows.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QlbSettings.h"
#include "inventory/jobs/PriceList.h"
#include "kit/controls/CommandImages.h"
#include "kit/controls/Menu.h"
#include "kit/controls/PopupWindow.h"
#include "kit/controls/Ribbon.h"
#include "kit/dialog/Dialog.h"
#include "kit/frame/FrameWnd.h"
#include "kit/frame/KeyMap.h"
#include "kit/frame/QuickAccessList.h"
#include "kit/frame/SplitterWnd.h"
#include "shell/doc/DocFrame.h"
#include "shell/frame/CleanerLauncher.h"
#include "shell/frame/FramePopups.h"
#include "shell/frame/FramePanes.h"
#include "shell/frame/PageSwitch.h"
#include "shell/frame/SelfUpdateThreads.h"
#include "shell/tray/TrayHost.h"

class CQlbAutoUpdater;
class CQlbBrowserDoc;
class CQlbRegistryManager;
class CRatingQueue;
class CTrayWnd;
class IFrameHost;
struct SGetPriceData;
struct SServerUpdateResult;

class CMainFrame : public kit::FrameWnd, public IDocFrame, public ITrayHost {
public:
    static const wchar_t kClassName[]; // "QuellbrookFrame"
    // The section of the application profile with the window's ribbon state
    // and the user's toolbar and keys (entries "QuickAccessToolbar", "UserKeys").
    static const wchar_t kProfileSection[]; // "QuellbrookSettings"
    static const wchar_t kQuickAccessEntry[];
    static const wchar_t kUserKeysEntry[];

    // host may be null (no tray, no language code); panes without factories
    // are the stand-in views.
    CMainFrame(IFrameHost* host, SPaneFactory panes = SPaneFactory());
    ~CMainFrame() override;

    // --- IDocFrame ---
    HWND GetJobWindow() const override { return Hwnd(); }
    void StartBusy() override;
    void QueueRating(unsigned productId, int previous, int rating) override;
    bool IsStartPageShown() const override;
    void ShowStartPage() override;
    std::wstring GetLanguageCode() const override;
    bool IsQuitWaiting() const override;

    // --- ITrayHost ---
    HWND GetMainWindow() const override { return Hwnd(); }
    bool IsHiddenInTray() const override;
    void SetHiddenInTray(bool hidden) override;
    void RefreshProgramViews() override;
    BOOL OpenProgramListFile(const std::wstring& path) override;

    // --- Pages (kept in step with the ribbon's tabs) ---
    void OnStartPage();
    void OnPrograms();
    void OnImportTab();
    void OnCleanerTab();
    // The upper and lower panes once the splitter is ready, else null.
    IUpperPane* GetBrowserView() const;
    ILowerPane* GetTabbedView() const;
    CSoftwareItem* GetSelectedProgram() const;
    int GetCurrentPage() const;
    void RebuildColumnsPopup(bool importTab);
    BOOL HideSystemPrograms() const;
    void UpdateStatusBar();
    void UpdateTitle();

    // --- Window state, close and quit ---
    BOOL SaveState();
    void DeleteRegistryFiles();

    // --- Commands (MainFrameCommands.cpp) ---
    BOOL ImportProgramList(const std::wstring& path);
    void CloseImportList();
    void ToggleInclude();
    void OnWebSearch(const std::wstring& text);
    void OnLargeFont();
    // The settings sheet and the export wizard, owned by this window.
    void OnSettings();
    void OnExport();
    void SetColourScheme(UINT id);
    void SetCharacterSize(UINT id);
    // The snapshot the command states are decided over.
    SCommandContext MakeCommandContext() const;

    // --- Keyboard focus between the window's places (MainFrameKeyboard.cpp) ---
    // Tab, Shift+Tab, F6, Shift+F6, Ctrl+Tab and Ctrl+Shift+Tab.
    bool PreTranslateMessage(MSG& msg) override;
    // EFocusPlace: the place that holds this window (FOCUS_NOWHERE: none).
    int FocusPlaceOf(HWND window) const;
    // The window of a place; null while the place has none.
    HWND FocusPlaceWindow(int place) const;

    // --- Quick access toolbar, user's keys, customise sheet (MainFrameCustomize.cpp) ---
    // The customise sheet at a page (ECustomizePage), modal.
    void OnCustomize(int page);
    // Takes over the toolbar and the keys, shows and saves them.
    void ApplyCustomization(const kit::QuickAccessList& toolbar, const kit::KeyMap& keys);
    // Writes the toolbar and the keys to the application profile; FALSE when a write failed.
    BOOL SaveCustomization() const;
    const kit::QuickAccessList& GetQuickAccess() const { return m_QuickAccess; }
    const kit::KeyMap& GetUserKeys() const { return m_Keys; }
    // The frame's menu (IDR_MAINFRAME), off the window since the ribbon took its place.
    HMENU GetMainMenu() const { return m_MainMenu.Handle(); }

    // --- Busy state (its protocol: MainFrameSearches.cpp; the animation: MainFrameAnimation.cpp) ---
    // The job that holds the busy state.
    enum EBusyJob {
        BUSY_NONE,
        BUSY_SEARCH, // search for updates (the server update)
        BUSY_RESCAN, // the local scan, on the main thread
        BUSY_NEWS, // news refresh
        BUSY_CLEANER, // orphaned-entry search
    };
    void StopBusy();
    bool IsBusy() const { return m_busyJob != BUSY_NONE; }
    EBusyJob GetBusyJob() const { return m_busyJob; }
    // Whether Stop can end the job that holds the busy state.
    bool CanStopBusyJob() const;

    // --- Operations of pages and views (MainFramePages.cpp) ---
    // Only absolute http and https addresses are opened.
    BOOL OpenURL(const std::wstring& address);
    BOOL OpenNews(int newsId);

    CQlbBrowserDoc* GetDoc() const;
    const SFilterSettings& GetFilter() const { return m_Filter; }
    const std::wstring& GetStatusText() const { return m_sStatusText; }
    const std::wstring& GetLinkText() const { return m_sLinkText; }
    UINT GetColourScheme() const { return m_nColourScheme; }
    UINT GetCharacterSize() const { return m_nCharacterSize; }
    bool IsLargeFont() const { return m_bLargeFont; }
    int GetStoredRowHeight() const { return m_nStoredRowHeight; }
    kit::Ribbon& GetRibbon() { return m_Ribbon; }
    // The commands' images at the screen's DPI (empty when the resources lack them).
    const kit::CommandImages& GetCommandImages() const { return m_CommandImages; }
    kit::SplitterWnd& GetSplitter() { return m_Splitter; }
    HWND GetSearchBar() const { return m_SearchBar.Hwnd(); }
    const std::list<SImportEntry>& GetImportEntries() const { return m_Imports; }

protected:
    bool PreCreateWindow(CreateParams& params) override;
    int OnCreate(const CREATESTRUCTW& create) override;
    bool OnCreateClient(const CREATESTRUCTW& create, const CreateContext& context) override;
    std::wstring GetIdleMessage() const override;
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(kit::CmdState& state) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The dialog bar of the program list's search box: hidden until the
    // installed-programs page shows it.
    class CSearchBar : public kit::Dialog {
    public:
        CSearchBar();

    protected:
        void OnOK() override { }
        void OnCancel() override { }
    };

    BOOL CreateRibbon();
    // Builds the toolbar and key models over the program's commands and
    // applies what the profile holds (what it cannot take is logged).
    void LoadCustomization();
    // The customise sheet's commands and the ribbon's minimising; true when the id was theirs.
    bool OnCustomizeCommand(UINT id);
    void OnQuickAccessAdd(UINT command);
    void OnQuickAccessRemove(UINT command);
    // A key that moves the focus (FocusOrder.h); true when it did.
    bool OnKeyboardMove(WORD key);
    void FocusPlace(int place);
    // Logs the creation step that failed and tells the host.
    void CreationFailed(const std::wstring& step);
    void InitImportLists();
    void OnRibbonTabChanged(int index);
    void ApplyPageSwitch(EPageCommand command);
    void RememberRowHeight();
    void ShowLowerRow(bool show);
    void OnClose();
    LRESULT OnQuitApp(WPARAM exitCode);
    // What every end does once it is decided (the quit, the end of the
    // Windows session), within the program's end budget; waits only for
    // the product cache's writer before the notes.
    void EndProgram();
    void SaveNotesAtEnd();
    void OnEndSession();
    // IsQuitWaiting without its pause between two looks.
    bool LookForQuit() const;
    CTrayWnd* GetTrayWnd() const;
    // Command handlers by topic; true when the id was theirs.
    bool OnLinkCommand(UINT id);
    bool OnFilterCommand(UINT id);
    void OnImportCommand();
    void OnImportView(UINT id);
    void OnRefreshNews();
    void OnStop();
    UINT FindFreeImportId() const;
    const SImportEntry* FindImportEntryByView(ImportViewPos view) const;

    IFrameHost* m_pHost;
    SPaneFactory m_PaneFactory;
    SFilterSettings m_Filter;
    CSearchBar m_SearchBar;
    kit::SplitterWnd m_Splitter;
    kit::CommandImages m_CommandImages;
    kit::Ribbon m_Ribbon;
    kit::Menu m_MainMenu;
    kit::QuickAccessList m_QuickAccess;
    kit::KeyMap m_Keys;
    std::unique_ptr<CQlbAutoUpdater> m_pScheduler;
    std::unique_ptr<CQlbRegistryManager> m_pWatchStore;
    std::unique_ptr<CRatingQueue> m_pRatingQueue;
    std::wstring m_sStatusText;
    std::wstring m_sLinkText;
    bool m_bSplitterReady = false;
    EBusyJob m_busyJob = BUSY_NONE;
    bool m_bQuitting = false;
    // When IsQuitWaiting last looked at the queue, and whether a quit that
    // asks nothing more was seen waiting there (it stays until handled).
    mutable ULONGLONG m_nQuitLookedAt = 0;
    mutable bool m_bQuitSeen = false;
    UINT m_nColourScheme = 0;
    UINT m_nCharacterSize = 0;
    bool m_bLargeFont = false;
    // -1: the lower row takes the height the splitter gives it.
    int m_nStoredRowHeight = -1;
    std::list<SImportEntry> m_Imports;
    int m_nUntitledCount = 0;
    std::wstring m_sWebSearch;

    // ===== Searches and job messages, busy animation and self-update, operations of pages and
    // views, program and cleaner actions (MainFrameSearches.cpp, MainFrameAnimation.cpp,
    // MainFramePages.cpp, MainFrameActions.cpp) =====
public:
    // --- Searches (MainFrameSearches.cpp) ---
    // mode 1: asked for by the user; 0: scheduled. Dropped while busy.
    void CheckProducts(int mode);
    // The rescan: 1 when it did nothing (busy, no pane) or the scan failed, 0 after it.
    LRESULT OnSoftwareChanged();
    // The step after the start, run by the application object once: imports
    // the files of the command line, rescans, shows the page, the welcome
    // dialog, and starts the start-up installer.
    void OnAfterStart();
    void ShowSearchResult(const std::wstring& name, int updates, int systemUpdates, int news, bool newsOnly);
    // Null while none is open.
    kit::PopupWindow* GetResultPopup() const;
    kit::PopupWindow* GetNewVersionPopup() const;

    // --- Busy animation and self-update threads (MainFrameAnimation.cpp) ---
    // The busy animation's timer; one icon step per tick.
    static const UINT_PTR kBusyTimerId = 0x5142;
    static const UINT kBusyTimerMs = 150;
    void SetAnimationIcon(int index);
    // The self-update's steps and its question to the user (tests: fakes).
    void SetSelfUpdateHooks(SelfUpdateStepsFactory steps, SelfUpdateQuestion question);
    // Ends the busy timer and the self-update threads (dismissing an open
    // self-update dialog); waits at most timeoutMs for the threads.
    void StopFrameThreads(DWORD timeoutMs);

    // --- Operations of pages and views (MainFramePages.cpp) ---
    void OnSearchForUpdates();
    void OpenReadme(const std::wstring& text);
    void GotoUpdate(int productId);
    void Uninstall(const std::wstring& key);
    void Modify(const std::wstring& key);
    void Repair(const std::wstring& key);
    void OpenUpdateSend(const std::wstring& key);
    void CloseUpdateSend(const std::wstring& key);
    void RatingChange(const std::wstring& key, int previous, int current);
    void GetPrice(const std::wstring& key, int linkId);
    void SaveNotes(const std::wstring& key, const std::wstring& text);
    void ShowNews(int newsId);
    void SelectProgram(const std::wstring& key);
    void ChangeRating(const std::wstring& key, int previous, int current, bool updateDetails);
    // Stores the rating of the installed program; its product id (0: none or unknown).
    unsigned StoreRating(const std::wstring& key, int rating);
    void RefreshIncludeCheck(const std::wstring& key, bool included);
    void ForwardEditCommand(UINT commandId);
    // LastScan as local time ("%c"); FALSE while there is none.
    BOOL GetLastScanTime(std::wstring& text);
    void ReloadAutoUpdateSettings();
    CRatingQueue* GetRatingQueue() const { return m_pRatingQueue.get(); }
    CPriceList* GetPriceList() const { return m_pPriceList.get(); }

    // --- Program and cleaner actions (MainFrameActions.cpp) ---
    // mode: EProgramCommandMode. Shows the mode's error box on failure.
    CQlbResult RunProgramCommand(const std::wstring& commandLine, int mode);
    void ShowCommandError(int mode, DWORD error);
    // mode: ELauncherMode. Starts nothing for a key that is not accepted.
    // On failure userText (when given) receives what the user is told, in
    // words: the key refused, or the launcher that could not be run and the
    // system's message.
    CQlbResult RunLauncher(const std::wstring& keyPath, const std::wstring& file, bool entryIn64BitView, int mode,
        std::wstring* userText = nullptr);
    // Where the launchers are (the program's folder) and where the removal
    // files go (a folder of the user's temporary folder); tests give their own.
    void SetLauncherFolder(const std::wstring& folder) { m_sLauncherFolder = folder; }
    void SetRemovalFolder(const std::wstring& folder) { m_sRemovalFolder = folder; }
    const std::wstring& GetRemovalFolder() const { return m_sRemovalFolder; }

private:
    // The private messages of the jobs and pop-ups; true when handled.
    bool OnJobMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The busy state: false, taking nothing, while any job holds it.
    bool BeginBusy(EBusyJob job);
    // Ends the busy state only when job holds it; true when it did.
    bool EndBusy(EBusyJob job);
    // Search, rescan, program and cleaner commands; true when the id was theirs.
    bool OnActionCommand(UINT id);
    void OnProductsReceived(const SServerUpdateResult* block);
    void OnRequestFailed(const SServerUpdateResult* block);
    void OnNewsReceived();
    void OnCleanerDone(bool succeeded);
    void OnPriceReceived(const SGetPriceData* request);
    // The executable version search of a rescan (MainFrameSearches.cpp): it
    // runs without the busy state; a search for updates started meanwhile
    // holds the busy state and waits for it.
    void OnVersionsFound();
    void RefreshAfterVersions();
    void StartServiceSearch();
    // Ends a search's wait for the version search (Stop); false when none waits.
    bool CancelSearchWait();
    void OnPopupNotify(WPARAM event, LPARAM itemId);
    void StartSelfUpdateCheckThread();
    // Sends the ratings and the form that the service has not taken yet (kept by an earlier run).
    void SendKeptUploads();
    void OnShowUpdatePopup();
    void OnStartSelfUpdate();
    void OnBusyTimer();
    SSelfUpdateThreadContext MakeSelfUpdateContext() const;
    void RunProgramAction(const std::wstring& commandLine, int mode);
    void RunCommandOfKey(const std::wstring& key, int mode);
    void OnCleanerSearch();
    void OnCleanerOpen();
    void OnCleanerBackup();
    void OnCleanerRemove();

    std::unique_ptr<CFramePopup> m_pResultPopup;
    std::unique_ptr<CFramePopup> m_pNewVersionPopup;
    std::unique_ptr<CPriceList> m_pPriceList;
    // A search for updates waits for the executable version search.
    bool m_bSearchWaitsForVersions = false;
    bool m_bAnimating = false;
    UINT m_nAnimationIcon = 196; // IDI_BUSY_FIRST
    // Indices 0-19 the animation's icons, 20 the program icon; shared icons.
    HICON m_AnimationIcons[21] = {};
    SelfUpdateStepsFactory m_SelfUpdateSteps
        = [](HANDLE cancelEvent, const CQlbInfos* infos) { return MakeSelfUpdaterSteps(cancelEvent, infos); };
    SelfUpdateQuestion m_SelfUpdateQuestion = AskWithSelfUpdateDialog;
    std::wstring m_sLauncherFolder = DefaultLauncherFolder();
    std::wstring m_sRemovalFolder = DefaultRemovalFolder();
    // ===== end of the searches, animation, page operations and actions =====
};
