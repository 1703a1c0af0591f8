/*
 * Runs a modal sheet. DoModal describes every page, sets t_creating, and calls PropertySheetW.
 * SheetCallback then takes the object from t_creating at PSCB_INITIALIZED, subclasses the sheet
 * window and calls OnInitialized. After the run the window is unsubclassed.
 */
#include "kit/dialog/PropertySheet.h"

#include "foundation/Log.h"

#include <commctrl.h>

namespace kit {

namespace {

    // PropertySheetW's callback carries no context: the sheet being made on this thread.
    thread_local PropertySheet* t_creating = nullptr;

} // namespace

INT_PTR PropertySheet::DoModal()
{
    if (m_pages.empty() || IsWindow())
        return -1;
    std::vector<PROPSHEETPAGEW> descriptions(m_pages.size());
    for (size_t i = 0; i < m_pages.size(); ++i) {
        // One page that cannot be described stops the run before anything is shown.
        if (!m_pages[i]->Describe(descriptions[i]))
            return -1;
    }
    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | (m_wizard ? PSH_WIZARD : 0);
    header.hwndParent = m_parent;
    header.hInstance = ::GetModuleHandleW(nullptr);
    header.pszCaption = m_caption.c_str();
    header.nPages = static_cast<UINT>(descriptions.size());
    // A start page out of range falls back to the first: with 3 pages and m_startPage 5, the sheet
    // opens on page 0.
    header.nStartPage = m_startPage < descriptions.size() ? m_startPage : 0;
    header.ppsp = descriptions.data();
    header.pfnCallback = SheetCallback;

    // The outer value is saved and restored, so a sheet started while another is being made on
    // this thread leaves the outer one's value intact.
    PropertySheet* const outer = t_creating;
    t_creating = this;
    const INT_PTR result = ::PropertySheetW(&header);
    t_creating = outer;
    if (IsWindow())
        Unsubclass();
    if (result < 0)
        return -1;
    // A positive result maps to IDOK, zero to IDCANCEL, and a negative result to -1.
    return result > 0 ? IDOK : IDCANCEL;
}

// Posted, so the call returns without waiting for the sheet to handle it.
void PropertySheet::SetWizardButtons(DWORD flags) const { Post(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags)); }

void PropertySheet::PressButton(int button) const { Post(PSM_PRESSBUTTON, static_cast<WPARAM>(button)); }

int CALLBACK PropertySheet::SheetCallback(HWND sheet, UINT message, LPARAM)
{
    if (message == PSCB_INITIALIZED && t_creating != nullptr) {
        PropertySheet* self = t_creating;
        // Cleared at once, so only the first PSCB_INITIALIZED binds this object.
        t_creating = nullptr;
        try {
            if (self->Subclass(sheet))
                self->OnInitialized();
        } catch (...) {
            GetAppLog().Write(LOG_ERR, L"Kit", L"exception while the property sheet started");
        }
    }
    return 0;
}

} // namespace kit
