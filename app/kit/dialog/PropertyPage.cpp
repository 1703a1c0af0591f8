/*
 * Connects a Dialog to a property sheet. Describe fills PROPSHEETPAGEW with the template's module,
 * PageThunk and this object. PageThunk takes the object from that structure at WM_INITDIALOG.
 * WindowProc turns the sheet's notifications into the virtual calls and turns their answers into
 * PSN_ results, which DialogMessage stores in DWLP_MSGRESULT.
 */
#include "kit/dialog/PropertyPage.h"

#include "kit/app/ResourceChain.h"

namespace kit {

void PropertyPage::SetModified(bool changed) const
{
    ::SendMessageW(SheetWindow(), changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(Hwnd()), 0);
}

bool PropertyPage::Describe(PROPSHEETPAGEW& page)
{
    const HMODULE module = ResourceChain::DialogModule(TemplateId());
    if (module == nullptr)
        return false;
    page = {};
    page.dwSize = sizeof(page);
    page.dwFlags = PSP_DEFAULT;
    page.hInstance = module;
    page.pszTemplate = MAKEINTRESOURCEW(TemplateId());
    page.pfnDlgProc = PageThunk;
    page.lParam = reinterpret_cast<LPARAM>(this);
    return true;
}

LRESULT PropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only notifications from the sheet (the page's parent) are mapped; those from the page's
        // controls go on to Dialog::WindowProc.
        if (header->hwndFrom == SheetWindow()) {
            switch (header->code) {
            case PSN_SETACTIVE:
                // m_loaded makes OnLoad run once, at the first activation, ahead of OnSetActive.
                if (!m_loaded) {
                    m_loaded = true;
                    OnLoad();
                }
                // -1 refuses the activation.
                return OnSetActive() ? 0 : -1;
            case PSN_KILLACTIVE:
                // TRUE keeps the page shown.
                return OnKillActive() ? FALSE : TRUE;
            case PSN_APPLY:
                // PSNRET_INVALID_NOCHANGEPAGE keeps the sheet open on this page.
                return OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
            case PSN_RESET:
                OnReset();
                return 0;
            case PSN_QUERYCANCEL:
                return OnQueryCancel() ? FALSE : TRUE;
            case PSN_WIZNEXT:
                // The answer goes through as is: 0 goes on as usual, -1 stays, and a template id
                // jumps to that page.
                return OnWizardNext();
            case PSN_WIZBACK:
                return OnWizardBack();
            case PSN_WIZFINISH:
                return OnWizardFinish() ? FALSE : TRUE;
            default:
                break;
            }
        }
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

INT_PTR CALLBACK PropertyPage::PageThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Dialog* object = nullptr;
    if (message == WM_INITDIALOG)
        object = reinterpret_cast<PropertyPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
    return DialogMessage(object, dialog, message, wParam, lParam);
}

} // namespace kit
