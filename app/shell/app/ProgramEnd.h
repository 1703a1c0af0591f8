#pragma once
// The program's end, whichever way it comes (the quit, the end of the
// Windows session), has one budget: from the moment the end is decided to
// the end of the process at most kTotalMs, whatever the product cache's
// writer, a job or the notes are doing meanwhile. The parts below follow
// each other; each step of the end waits at most until its part is over,
// and what a step did not need is left to the next. What must be whole is
// finished within the budget or left to the next start: the cache's writer
// stops between two keys (the keys it has not begun are written by the next
// save), a job's write under way ends whole before the process is ended
// without its threads (CWorkerWrite), and the uploads keep what the service
// did not take (UnsentUploads.h).
#include <windows.h>

class CProgramEnd {
public:
    // The parts of the budget, in ms, in the order the end spends them.
    // The window state and the user's notes are saved; before the notes the
    // product cache's writer ends its run or stops between two keys.
    static const DWORD kSavesMs = 400;
    // The rating and user-data uploads reach the service.
    static const DWORD kUploadsMs = 600;
    // Every other job's thread ends (all were cancelled when the end began),
    // and so do the uploads that were abandoned; what they did not send is kept.
    static const DWORD kJobsMs = 300;
    // With a thread left, the write it has under way ends whole before the
    // process ends without it.
    static const DWORD kLastWritesMs = 300;
    // The windows, the splash, the single-instance watcher, OLE and the
    // process's own end.
    static const DWORD kTeardownMs = 400;
    static const DWORD kTotalMs = kSavesMs + kUploadsMs + kJobsMs + kLastWritesMs + kTeardownMs;

    enum class EPart { Saves, Uploads, Jobs, LastWrites, Teardown };

    // The end has been decided: the budget's clock starts (again, in tests
    // that end more than one frame).
    static void Begin();
    static bool HasBegun();
    // What is left of the budget until the end of part, in ms: 0 once that
    // part is over; before Begin, the budget's time up to the end of part.
    static DWORD LeftUntilEndOf(EPart part);

    // Waits for the background jobs and the frame's own threads within the
    // budget (the uploads and the cache's writer included, see ShutdownJobs)
    // and keeps what the uploads did not send; false when a thread still
    // runs. Called on the main thread.
    static bool EndJobs();
    // Ends the process now, also with threads left running: the writes that
    // must be whole get their part of the budget first.
    [[noreturn]] static void EndProcess(UINT exitCode);
};

static_assert(CProgramEnd::kTotalMs <= 2000, "the program ends within 2 s of its quit");
