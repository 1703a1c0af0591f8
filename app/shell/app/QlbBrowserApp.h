#pragma once
// The program's application object. This first form configures the logger,
// loads the chosen language library into the resource chain, creates the
// document and the main frame (shown as the stored window placement says),
// then the tray window, runs the message loop and frees what it holds at the
// end; the command line, the single-instance check, the client information,
// the one-time steps of a new version and the splash come later.
#include "foundation/Log.h"
#include "kit/app/App.h"
#include "shell/frame/FrameHost.h"
#include "views/ViewContext.h"
#include "views/html/ImpIDispatch.h"

#include <memory>
#include <string>

class CTrayWnd;
class IFrameOperations;

class CQlbBrowserApp : public kit::App, public IFrameHost {
public:
    CQlbBrowserApp();
    ~CQlbBrowserApp() override;

    // The program's folder + "\lang"; empty when the program's path is unknown.
    std::wstring GetLangFolder() const;

    // IFrameHost
    std::wstring GetLanguageCode() const override { return m_sLanguageCode; }
    bool IsHiddenInTray() const override { return m_bHiddenInTray; }
    void SetHiddenInTray(bool hidden) override { m_bHiddenInTray = hidden; }
    CTrayWnd* GetTrayWnd() const override { return m_pTrayWnd.get(); }
    // The program's folder + "\styles".
    std::wstring GetStylesFolder() const override;
    std::wstring GetBrandingTitle() const override { return std::wstring(); }

protected:
    bool InitInstance() override;
    int ExitInstance(int exitCode) override;
    void Shutdown() override;

private:
    void LoadLanguageLibrary();
    void CreateTrayWindow();
    // The program's folder + "\" + name; empty when the program's path is unknown.
    std::wstring ProgramFolderPath(const wchar_t* name) const;

    CLog m_log;
    std::wstring m_sExePath;
    std::wstring m_sLanguageCode = L"en";
    std::unique_ptr<CTrayWnd> m_pTrayWnd;
    bool m_bHiddenInTray = false;

    // --- The main window's views ---
    // The pages' window.external, the context every view is made with (the
    // frame's operations, the bridge, the styles folder) and what answers
    // the views' calls on the frame.
    CImpIDispatch m_bridge;
    SViewContext m_viewContext;
    std::unique_ptr<IFrameOperations> m_pFrameOperations;
    bool m_bOleInitialised = false;
};
