#pragma once
// A page of a property sheet or wizard: a dialog template of the resource
// chain run by comctl32's PropertySheetW, with this object in the page's
// lParam. The sheet creates a page when it is first shown; OnInitDialog and
// then OnLoad run before its first activation, so a page that is never shown
// is never loaded or applied.
#include "kit/dialog/Dialog.h"

#include <prsht.h>

namespace kit {

class PropertySheet;

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(UINT templateId)
        : Dialog(templateId)
    {
    }

    // Marks the page changed (enables Apply) or unchanged.
    void SetModified(bool changed = true) const;
    HWND SheetWindow() const { return ::GetParent(Hwnd()); }
    // The page description for the sheet; false when no module of the chain
    // holds the template.
    bool Describe(PROPSHEETPAGEW& page);

protected:
    // Once, at the first activation, before OnSetActive.
    virtual void OnLoad() { }
    // false refuses the activation.
    virtual bool OnSetActive() { return true; }
    // false keeps the page shown (its values are wrong).
    virtual bool OnKillActive() { return true; }
    // OK or Apply: false keeps the sheet open on this page.
    virtual bool OnApply() { return true; }
    // The sheet was cancelled.
    virtual void OnReset() { }
    // false refuses to cancel.
    virtual bool OnQueryCancel() { return true; }
    // Wizard buttons: 0 goes on as usual, -1 stays, a template id goes to that page.
    virtual LRESULT OnWizardNext() { return 0; }
    virtual LRESULT OnWizardBack() { return 0; }
    // false keeps the wizard open.
    virtual bool OnWizardFinish() { return true; }

    // The sheet's buttons end it, not the page's Enter and Escape.
    void OnOK() override { }
    void OnCancel() override { }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static INT_PTR CALLBACK PageThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    bool m_loaded = false;
};

} // namespace kit
