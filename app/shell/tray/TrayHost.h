#pragma once
// What the tray window asks of the program around it: the main window, the
// hidden-in-tray flag and the two frame operations it triggers. The main
// frame implements it; tests give a fake.
#include <windows.h>

#include <string>

class ITrayHost {
public:
    virtual ~ITrayHost() = default;
    // The main frame's window; null while there is none.
    virtual HWND GetMainWindow() const = 0;
    // 1 while the main window is hidden in the notification area.
    virtual bool IsHiddenInTray() const = 0;
    virtual void SetHiddenInTray(bool hidden) = 0;
    // Brings the program lists and the start page up to date after a restore.
    virtual void RefreshProgramViews() = 0;
    // Imports a program-list file handed over by a second start.
    virtual BOOL OpenProgramListFile(const std::wstring& path) = 0;
};
