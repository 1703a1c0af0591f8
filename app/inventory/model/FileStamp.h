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
};
