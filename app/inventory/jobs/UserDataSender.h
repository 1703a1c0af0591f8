#pragma once
// The upload of the name and e-mail address the user enters in the welcome
// dialog, on a worker thread; nothing is reported back. One upload at a time
// per process: the busy flag is set before the thread starts and cleared when
// it ends or cannot start. The thread sends its own copy of the texts.
//
// The form is kept in the store of unsent uploads (UnsentUploads.h) before
// it is sent, and leaves it once the service has it or has refused it; a
// failed upload, one the program's end cuts off, a form sent once the quit
// has begun (no upload starts then) or while another upload runs stays kept,
// and SendKept sends it at the next start. Only a form the store could not
// take is kept by the shutdown instead (KeepUnsent).
#include <windows.h>

#include <string>

#include "foundation/Worker.h"

class CQlbInfos;

class CUserDataSender {
public:
    // infos: the client information, read at Send; without it nothing is
    // sent. languageId: the locale id of the loaded language library.
    explicit CUserDataSender(const CQlbInfos* infos = nullptr, int languageId = 0);

    // Keeps the form and starts its upload unless one runs or the address is
    // empty; TRUE when started. Once the quit has begun it is only kept (FALSE).
    BOOL Send(const std::wstring& name, const std::wstring& eMail);
    // Sends what an earlier run kept; TRUE when an upload started.
    BOOL SendKept();
    static bool IsBusy();
    // Shutdown: clears the busy flag and abandons the upload's call; Join
    // waits for its thread, false on time-out.
    static void Stop();
    static bool Join(DWORD timeoutMs);
    // Shutdown, after Stop: keeps the form of the last upload unless the
    // service has answered for it or the store holds it already.
    static void KeepUnsent();
    // Tests make the upload thread fail to start.
    static void SetThreadStarterForTests(CWorkerSlot::ThreadStarter starter);

private:
    // Starts the upload of a form; stored: the store holds it.
    BOOL Start(const std::wstring& name, const std::wstring& eMail, bool stored);

    const CQlbInfos* m_pInfos; // not owned
    int m_nLanguageId;
};
