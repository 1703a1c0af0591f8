#pragma once
// The language of the user interface: "Default" (chosen from the user's
// locale at start) or one of the installed language libraries. A new choice
// takes effect at the next start, so saving one closes the program.
#include "foundation/LanguageDll.h"
#include "kit/dialog/PropertyPage.h"

#include <windows.h>

#include <string>

class CSettingsLanguagePage : public kit::PropertyPage {
public:
    // frame receives WM_QUIT_APP (wParam 1) after a saved change.
    CSettingsLanguagePage(HWND frame, std::wstring langFolder);

    // Selects the stored choice, "Default" (0) without one or a match.
    void Load();
    // Stores the selected library's folder, or removes the choice for "Default".
    BOOL Save();

    // The entry selected when loaded or last saved: 0 "Default", else 1 + the
    // index of its library.
    int m_nLoaded = 0;

protected:
    BOOL OnInitDialog() override;
    bool OnApply() override;

private:
    int Selection() const;

    HWND m_frame;
    std::wstring m_sLangFolder;
    CLanguageDllList m_languages;
};
