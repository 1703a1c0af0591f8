#pragma once
// The few calls of the Background Intelligent Transfer Service that the
// self-update and its tests share: the manager as the system registers it,
// and the texts BITS hands out in COM task memory.
#include <windows.h>

#include <bits.h>

#include <string>

#include "foundation/ScopedHandle.h"

// The current user's transfer manager; false (manager empty) when BITS cannot
// be reached. COM must be initialised on the calling thread.
bool CreateBitsManager(CScopedComPtr<IBackgroundCopyManager>& manager);
// The job's display name; empty when it cannot be read.
std::wstring GetBitsJobName(IBackgroundCopyJob* job);
// The local name of the job's first file; empty when it has none.
std::wstring GetBitsJobLocalFile(IBackgroundCopyJob* job);
