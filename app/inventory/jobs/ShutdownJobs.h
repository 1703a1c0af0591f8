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
// rating and user-data uploads, the orphaned-entry search (also one whose
// owner has let it go), the executable version search and the scan
// scheduler, without waiting: none of them delivers anything afterwards, and
// the calls to the service that they wait for are abandoned, so their
// threads end soon. Called as soon as the program is to end.
void CancelAllJobs();

// CancelAllJobs, then waits for all their threads and for the product
// cache's writer thread (stopped between two keys when the bound is near), at most timeoutMs in all,
// dispatching what they send meanwhile. True when every thread has ended;
// false when one still runs (a job still writing what it must finish).
bool ShutdownJobs(DWORD timeoutMs);
