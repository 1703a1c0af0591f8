#pragma once
// What the document asks of the main frame and its upper pane. The main frame
// implements it; document tests give a fake, so the document needs no window.
#include <windows.h>

#include <string>

class IDocFrame {
public:
    virtual ~IDocFrame() = default;

    // The window that job messages are sent to (the main frame's).
    virtual HWND GetJobWindow() const = 0;
    // The busy animation and the tray's searching state.
    virtual void StartBusy() = 0;
    // Queues a rating change for upload.
    virtual void QueueRating(unsigned productId, int previous, int rating) = 0;
    virtual bool IsStartPageShown() const = 0;
    virtual void ShowStartPage() = 0;
    // The language code of the loaded texts, lower case ("en" for the built-in ones).
    virtual std::wstring GetLanguageCode() const = 0;
    // A quit that asks nothing more waits to be handled: a scan under way
    // stops for it, as nothing it reads is kept. Called often during a scan.
    virtual bool IsQuitWaiting() const { return false; }
};
