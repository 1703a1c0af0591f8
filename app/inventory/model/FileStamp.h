#pragma once
// What tells whether a file changed: its size and last write time, as the
// file system gives them without opening it. The executable version search
// keys what it read on this, and a program keeps the stamp of the executable
// its version came from.
#include <windows.h>

// A file's size and last write time (FILETIME as one number).
struct SFileStamp {
    ULONGLONG size = 0;
    ULONGLONG writeTime = 0;

    bool operator==(const SFileStamp& other) const { return size == other.size && writeTime == other.writeTime; }
    bool operator!=(const SFileStamp& other) const { return !(*this == other); }

    // What stands for a file that could not be reached when it was looked
    // for (its drive or folder away): no file has it, so the file counts as
    // changed once it can be reached again, and not while it is away.
    static SFileStamp Unreached() { return { ~0ull, ~0ull }; }
    bool IsUnreached() const { return *this == Unreached(); }
};
