#pragma once
// The one shutdown step of the inventory's background jobs.
//
// Every job kind runs on threads that use process-wide objects (the logger,
// the service endpoint, the settings, the job's own slot), so no such thread
// may outlive them. The application object calls ShutdownJobs once, on the
// thread that started the jobs (the main thread), after its message loop has
// ended and before it destroys anything.
#include <windows.h>

// Cancels the server update, the news download, every price look-up, the
// rating and user-data uploads, the orphaned-entry search, the executable
// version search and the scan scheduler (none of them delivers anything afterwards), then waits for all
// their threads, at most timeoutMs in all, dispatching what they send
// meanwhile. True when every thread has ended; false when one still runs
// (a call the service holds ends at the latest with its receive time-out).
bool ShutdownJobs(DWORD timeoutMs);
