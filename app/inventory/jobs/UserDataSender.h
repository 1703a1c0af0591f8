#pragma once
// The upload of the name and e-mail address the user enters in the welcome
// dialog, on a worker thread; nothing is reported back. One upload at a time
// per process: the busy flag is set before the thread starts and cleared when
// it ends or cannot start. The thread sends its own copy of the texts.
#include <windows.h>

#include <string>

#include "foundation/Worker.h"

class CQlbInfos;

class CUserDataSender {
public:
    // infos: the client information, read at Send; without it nothing is
    // sent. languageId: the locale id of the loaded language library.
    explicit CUserDataSender(const CQlbInfos* infos = nullptr, int languageId = 0);

    // Starts the upload unless one runs or the address is empty; TRUE when started.
    BOOL Send(const std::wstring& name, const std::wstring& eMail);
    static bool IsBusy();
    // Shutdown: clears the busy flag and abandons the upload's call; Join
    // waits for its thread, false on time-out.
    static void Stop();
    static bool Join(DWORD timeoutMs);
    // Tests make the upload thread fail to start.
    static void SetThreadStarterForTests(CWorkerSlot::ThreadStarter starter);

private:
    const CQlbInfos* m_pInfos; // not owned
    int m_nLanguageId;
};
