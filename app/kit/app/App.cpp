#include "kit/app/App.h"

#include "foundation/Log.h"
#include "kit/app/Hooks.h"
#include "kit/app/MessageLoop.h"
#include "kit/frame/Document.h"
#include "kit/frame/FrameWnd.h"

namespace kit {

namespace {

    App* g_app = nullptr;

} // namespace

App::App() { g_app = this; }

App::~App()
{
    if (g_app == this)
        g_app = nullptr;
}

App* App::Instance() { return g_app; }

int App::Run(HINSTANCE instance, int showCommand)
{
    m_instance = instance;
    m_showCommand = showCommand;
    int exitCode = -1;
    try {
        // Libraries are never looked up in the current folder.
        ::SetDllDirectoryW(L"");
        Hooks::InstallDefaultMessageBoxSink();
        int loopResult = 0;
        if (InitInstance()) {
            loopResult = MessageLoop::Run([this](long count) { return OnIdle(count); });
        } else {
            if (m_frame && m_frame->IsWindow())
                m_frame->Destroy();
            loopResult = m_startExitCode;
        }
        exitCode = ExitInstance(loopResult);
        Shutdown();
    } catch (...) {
        GetAppLog().Write(LOG_CRI, L"Kit", L"exception in the application object");
    }
    m_frame.reset();
    m_document.reset();
    return exitCode;
}

bool App::ProcessShellCommand()
{
    if (m_frame || !m_template.createDocument || !m_template.createFrame)
        return false;
    std::unique_ptr<Document> document = m_template.createDocument();
    std::unique_ptr<FrameWnd> frame = m_template.createFrame();
    if (!document || !frame)
        return false;
    FrameWnd::CreateContext context;
    context.document = document.get();
    context.viewFactory = m_template.createView;
    m_document = std::move(document);
    // Not the main frame while it is being created (a failed creation must
    // not end the message loop).
    if (!frame->LoadFrame(m_template.resourceId, context)) {
        // The frame still names the document: it goes first.
        frame.reset();
        m_document.reset();
        return false;
    }
    m_frame = std::move(frame);
    if (!m_document->OnNewDocument()) {
        // reset() forgets the frame before destroying it: no quit message.
        m_frame.reset();
        m_document.reset();
        return false;
    }
    m_frame->InitialUpdateFrame(m_showCommand);
    return true;
}

bool App::OnIdle(long count)
{
    if (count == 0 && m_frame && m_frame->IsWindow())
        m_frame->UpdateCommandUI();
    return false;
}

} // namespace kit
