#pragma once
// A rescan's look at the executables of the programs it keeps: has the file
// that a program's version was read from changed since? One
// GetFileAttributesEx per program and no read of the file, so that a rescan
// of thousands of unchanged programs stays cheap on the main thread, where
// it runs. A file on a network drive or share is not looked at there (a share
// that no longer answers would hold the window): its program keeps what it
// holds until a start reads it again.
#include <string>

class CSoftwareItem;

class CExeChangeCheck {
public:
    // True when the executable is gone or its size or last write time is not
    // the one the program holds (a stamp of zero: to be read again), and when
    // a file or folder that could not be reached at the last search can be
    // now. False for a program that holds no executable, one whose path is
    // still out of reach, or one on a network path.
    bool HasChanged(const CSoftwareItem& item);

private:
    bool IsLocal(const std::wstring& path);

    // Per drive letter, its type as the system gave it in this check (0: not asked yet).
    unsigned m_driveTypes[26] = {};
};
