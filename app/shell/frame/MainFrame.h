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
// search, appearance), MainFrameAnimation.cpp (the busy state),
// MainFramePages.cpp (operations that pages, views and the tray call).
//
// Quitting: once the quit step has begun, private messages that workers
// still deliver do nothing, and the waits for the scheduler, the watcher and
// the document's jobs keep dispatching sent messages, so a worker that is
// sending at that moment cannot deadlock the main thread.
#include <windows.h>

#include <list>
#include <memory>
#include <string>

#include "foundation/QlbSettings.h"
#include "kit/controls/Ribbon.h"
#include "kit/dialog/Dialog.h"
#include "kit/frame/FrameWnd.h"
#include "kit/frame/SplitterWnd.h"
#include "shell/doc/DocFrame.h"
#include "shell/frame/FramePanes.h"
#include "shell/frame/PageSwitch.h"
#include "shell/tray/TrayHost.h"

class CQlbAutoUpdater;
class CQlbBrowserDoc;
class CQlbRegistryManager;
class CRatingQueue;
class CTrayWnd;
class IFrameHost;

class CMainFrame : public kit::FrameWnd, public IDocFrame, public ITrayHost {
public:
    static const wchar_t kClassName[]; // "QuellbrookFrame"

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

    // --- Busy state (MainFrameAnimation.cpp) ---
    void StopBusy();
    bool IsBusy() const { return m_bBusy; }

    // --- Post-start step, run by the application object once at start-up ---
    void OnAfterStart();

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
    void InitImportLists();
    void OnRibbonTabChanged(int index);
    void ApplyPageSwitch(EPageCommand command);
    void RememberRowHeight();
    void ShowLowerRow(bool show);
    void OnClose();
    LRESULT OnQuitApp(WPARAM exitCode);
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
    kit::Ribbon m_Ribbon;
    std::unique_ptr<CQlbAutoUpdater> m_pScheduler;
    std::unique_ptr<CQlbRegistryManager> m_pWatchStore;
    std::unique_ptr<CRatingQueue> m_pRatingQueue;
    std::wstring m_sStatusText;
    std::wstring m_sLinkText;
    bool m_bSplitterReady = false;
    bool m_bBusy = false;
    bool m_bNewsRefresh = false;
    bool m_bQuitting = false;
    UINT m_nColourScheme = 0;
    UINT m_nCharacterSize = 0;
    bool m_bLargeFont = false;
    // -1: the lower row takes the height the splitter gives it.
    int m_nStoredRowHeight = -1;
    std::list<SImportEntry> m_Imports;
    int m_nUntitledCount = 0;
    std::wstring m_sWebSearch;
};
