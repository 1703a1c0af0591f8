#pragma once
// What a program item needs of the client information: the user's locale id
// (for items whose uninstall entry gives no language) and the branding key
// (for the submit form's address). The application installs its client
// information here once it exists; until then there is none, and items keep
// language 0 and use the branding key "default".
#include <windows.h>

#include <string>

class ISoftwareItemEnvironment {
public:
    virtual ~ISoftwareItemEnvironment() = default;
    virtual DWORD GetLocaleId() const = 0;
    virtual std::wstring GetBrandingKey() const = 0;
};

// Not owned; null removes it. It must outlive its installation.
void SetAppSoftwareItemEnvironment(ISoftwareItemEnvironment* environment);
ISoftwareItemEnvironment* GetAppSoftwareItemEnvironment();

// Branding key used while no client information exists.
extern const wchar_t kDefaultBrandingKey[];
