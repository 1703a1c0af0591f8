#pragma once
// The main frame's self-update threads: the check after every search, the
// download and installation, and the start-up installer of a package that
// an earlier run downloaded.
//
// Each kind runs at most once at a time (a process-wide worker slot whose
// flag is set with one atomic step). The threads never touch the frame: they
// post WM_START_SELFUPDATE, WM_SHOW_UPDATE_POPUP or WM_QUIT_APP (1) to its
// window, and post nothing once they are stopped. The check writes the
// address of the newest package under a lock; the download thread takes a
// copy after WM_START_SELFUPDATE has started it. The check's question to the
// user is a modal dialog owned by the frame, shown on the check thread.
//
// A package is installed only from the temporary folder under a plain name
// ([A-Za-z0-9._-]+.msi) and only after the updater's signature check; a
// refused package is deleted and the program runs on.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/frame/SelfUpdateSteps.h"

// The self-update dialog's answer: its end code, "install now", and the box
// for installing new versions automatically from now on.
struct SSelfUpdateAnswer {
    INT_PTR code = IDCANCEL;
    bool installNow = false;
    bool automatic = false;
};
using SelfUpdateQuestion = std::function<SSelfUpdateAnswer(HWND owner)>;
// The program's question: the self-update dialog, modal over owner.
SSelfUpdateAnswer AskWithSelfUpdateDialog(HWND owner);

// What the check does once it knows of a newer version.
enum ESelfUpdateStep {
    SELFUPDATE_NOTHING, // a download runs already, or the user is asked elsewhere
    SELFUPDATE_START, // post WM_START_SELFUPDATE
    SELFUPDATE_POPUP, // post WM_SHOW_UPDATE_POPUP
    SELFUPDATE_ASK, // show the self-update dialog
};
ESelfUpdateStep DecideSelfUpdateStep(bool automatic, bool downloadRunning, bool hiddenInTray);

// What follows the dialog: codes 3 (IDABORT) and 8 (IDCLOSE, also a dialog
// dismissed because the program ends) change nothing; any other code writes
// the automatic box to SelfUpdate and starts the download when the user chose
// to install.
struct SSelfUpdateAnswerAction {
    bool writeSetting = false;
    DWORD automatic = 0;
    bool start = false;
};
SSelfUpdateAnswerAction DecideSelfUpdateAnswer(const SSelfUpdateAnswer& answer);

// A package file directly in the temporary folder (compared without case)
// whose name is [A-Za-z0-9._-]+ ending in ".msi".
bool IsAcceptedPackagePath(const std::wstring& path, const std::wstring& tempFolder);

// The newest package's address (process-wide, under a lock).
void SetSelfUpdateAddress(const std::wstring& address);
std::wstring GetSelfUpdateAddress();

// What a thread body works with.
struct SSelfUpdateThreadContext {
    HWND frame = nullptr; // receives the posted messages
    bool hiddenInTray = false; // as the window was when the thread started
    std::shared_ptr<const CQlbInfos> infos; // a copy of the client information; may be null
    SelfUpdateQuestion ask; // the check's question (the self-update dialog)
    HANDLE cancelEvent = nullptr; // signalled: post nothing more
};

// The thread bodies, also called directly by tests.
void RunSelfUpdateCheck(ISelfUpdateSteps& steps, const SSelfUpdateThreadContext& context);
void RunSelfUpdateDownload(ISelfUpdateSteps& steps, const SSelfUpdateThreadContext& context);
void RunStartupInstaller(ISelfUpdateSteps& steps, const SSelfUpdateThreadContext& context);

// Starting them, on the frame's thread; false when that kind runs already or
// its thread cannot start.
bool StartSelfUpdateCheck(const SSelfUpdateThreadContext& context, SelfUpdateStepsFactory factory);
bool StartSelfUpdateDownload(const SSelfUpdateThreadContext& context, SelfUpdateStepsFactory factory);
bool StartStartupInstaller(const SSelfUpdateThreadContext& context, SelfUpdateStepsFactory factory);
bool IsSelfUpdateCheckRunning();
bool IsSelfUpdateDownloadRunning();
bool IsStartupInstallerRunning();
// Stops all three (they post nothing more; their waits end) and waits for
// their threads, at most timeoutMs in all; false when one still runs.
bool StopSelfUpdateThreads(DWORD timeoutMs);
