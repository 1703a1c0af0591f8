#pragma once
// The program's application object. This first form configures the logger,
// loads the chosen language library into the resource chain, creates the
// main frame, runs the message loop and frees what it holds at the end; the
// command line, the single-instance check, the client information, the
// one-time steps of a new version, the splash and the tray window come later.
#include "foundation/Log.h"
#include "kit/app/App.h"

#include <string>

class CQlbBrowserApp : public kit::App {
public:
    CQlbBrowserApp();
    ~CQlbBrowserApp() override;

    // The program's folder + "\lang"; empty when the program's path is unknown.
    std::wstring GetLangFolder() const;

protected:
    bool InitInstance() override;
    int ExitInstance(int exitCode) override;
    void Shutdown() override;

private:
    void LoadLanguageLibrary();

    CLog m_log;
    std::wstring m_sExePath;
};
