#pragma once
// What the main frame asks of the application object: the language code, the
// hidden-in-tray flag, the tray window, folders and the branding title. The
// application implements it; frame tests give a fake.
#include <string>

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
};
