#pragma once
// The one shutdown step of the inventory's background jobs.
//
// Every job kind runs on threads that use process-wide objects (the logger,
// the service endpoint, the settings, the job's own slot), so no such thread
// may outlive them. The application calls ShutdownJobs once, on the thread
// that started the jobs (the main thread), before it destroys anything:
// after its message loop has ended, or when the Windows session ends.
//
// The rating and user-data uploads carry what the user has just given: they
// get part of the quit's bound to reach the service, and what they have not
// sent by then is kept for the next start (UnsentUploads.h).
#include <windows.h>

// Cancels the server update, the news download, every price look-up, the
// orphaned-entry search (also one whose owner has let it go), the executable
// version search and the scan scheduler, without waiting: none of them
// delivers anything afterwards, and the calls to the service that they wait
// for are abandoned, so their threads end soon. The uploads go on. Called as
// soon as the program is to end.
void CancelAllJobs();

// CancelAllJobs, then waits for all the threads and for the product cache's
// writer (stopped between two keys when the bound is near), at most timeoutMs in all,
// dispatching what they send meanwhile; the uploads are waited for at most
// uploadsMs of it, then abandoned (their threads get the rest of timeoutMs to
// let go of their calls), and what they did not send is kept. True
// when every thread has ended; false when one still runs (a job that waits
// on something that does not answer, such as a file on a lost share).
bool ShutdownJobs(DWORD timeoutMs, DWORD uploadsMs = 0);
