#pragma once
// The process object. One instance, made by the program before wWinMain
// runs, drives the whole life of the process through Run:
// InitInstance -> the message loop (kit/app/MessageLoop.h) with idle-time
// command states -> ExitInstance -> Shutdown (what must happen before the
// process's static objects go, in one explicit step).
//
// The document/frame/view factory replaces run-time classes and document
// templates: the program gives one DocTemplate, and ProcessShellCommand makes
// the document, the frame (which makes its views), runs OnNewDocument and
// shows the frame with the show command.
#include "kit/frame/CommandTarget.h"
#include "kit/frame/View.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace kit {

class Document;
class FrameWnd;

struct DocTemplate {
    UINT resourceId = 0; // title string, menu, accelerators and icon of the frame
    std::function<std::unique_ptr<Document>()> createDocument;
    std::function<std::unique_ptr<FrameWnd>()> createFrame;
    ViewFactory createView;
};

class App : public CommandTarget {
public:
    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The process's application object, or null.
    static App* Instance();

    // The whole life of the process; returns the exit code (WM_QUIT's wParam
    // as ExitInstance passes it on). An exception that reaches here is
    // logged and gives exit code -1.
    int Run(HINSTANCE instance, int showCommand);

    HINSTANCE InstanceHandle() const { return m_instance; }
    // The show command of the main frame; InitInstance may change it.
    int ShowCommand() const { return m_showCommand; }
    void SetShowCommand(int command) { m_showCommand = command; }

    void SetDocTemplate(DocTemplate docTemplate) { m_template = std::move(docTemplate); }
    // Makes the document and the main frame and shows it; false (nothing
    // kept) when any of them fails.
    bool ProcessShellCommand();
    // The main frame while it exists, else null.
    FrameWnd* MainFrame() const { return m_frame.get(); }
    Document* GetDocument() const { return m_document.get(); }

protected:
    // false ends the process (ExitInstance and Shutdown still run).
    virtual bool InitInstance() { return true; }
    // Returns the process exit code; exitCode is WM_QUIT's wParam, or the
    // start's exit code when InitInstance returned false.
    virtual int ExitInstance(int exitCode) { return exitCode; }
    // The exit code of a start that InitInstance ends: 0 unless a failed
    // start sets another (a start that ends as asked, such as a later
    // instance's, ends with 0).
    void SetStartExitCode(int exitCode) { m_startExitCode = exitCode; }
    virtual void Shutdown() { }
    // Idle time: count 0 refreshes the main frame's command surfaces; return
    // true to be called again while the queue stays empty.
    virtual bool OnIdle(long count);

private:
    HINSTANCE m_instance = nullptr;
    int m_showCommand = SW_SHOWNORMAL;
    int m_startExitCode = 0;
    DocTemplate m_template;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<FrameWnd> m_frame;
};

} // namespace kit
