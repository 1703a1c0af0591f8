#pragma once
// What the main frame asks of the application object: the language code, the
// hidden-in-tray flag, the tray window, folders and the branding title, and
// what the start-up hands to the frame's post-start step. The application
// implements it; frame tests give a fake.
#include <windows.h>

#include <string>

class CQlbInfos;
class CTrayWnd;

class IFrameHost {
public:
    virtual ~IFrameHost() = default;
    // Lower case; "en" while the built-in texts are used.
    virtual std::wstring GetLanguageCode() const = 0;
    // 1 while the main window is hidden in the notification area.
    virtual bool IsHiddenInTray() const = 0;
    virtual void SetHiddenInTray(bool hidden) = 0;
    // Null while there is none.
    virtual CTrayWnd* GetTrayWnd() const = 0;
    // The program folder's "styles" folder, where the cleaner writes its files.
    virtual std::wstring GetStylesFolder() const = 0;
    // The branding title of the client information; empty for none.
    virtual std::wstring GetBrandingTitle() const = 0;

    // --- What the start-up hands to the post-start step ---
    // The program-list files named on the command line, as full paths, in order.
    virtual int GetCommandLineFileCount() const { return 0; }
    // An index past the end gives the empty text.
    virtual std::wstring GetCommandLineFile(int index) const
    {
        (void)index;
        return std::wstring();
    }
    // The start was silent (switch A or MiniStart = 1): no boxes, window hidden.
    virtual bool IsSilentStart() const { return false; }
    // The client information (null when it could not be made) and the
    // locale id of the chosen language, for the welcome dialog's upload.
    virtual const CQlbInfos* GetInfos() const { return nullptr; }
    virtual LCID GetLanguageLcid() const { return 0; }

    // The frame's window could not be made: the step that failed, as logged.
    virtual void OnFrameCreateFailed(const std::wstring& step) { (void)step; }
    // The program is to end (the quit was confirmed, or the Windows session
    // ends): from now on a later start is not handed to this process but
    // waits for its end.
    virtual void OnQuitConfirmed() { }
    // The Windows session ends and the frame has done what the quit does,
    // the wait for the jobs included: the process ends now (the system may
    // end it at any moment once the frame returns).
    virtual void OnSessionEnded() { }
};
