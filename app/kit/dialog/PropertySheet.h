#pragma once
// A modal property sheet or wizard (comctl32's PropertySheetW) over pages
// made from templates of the resource chain. The pages are not owned: they
// live on the caller's stack for one run, like the sheet. The sheet window
// is bound to this object (subclassed) while it runs.
#include "kit/dialog/PropertyPage.h"
#include "kit/window/Wnd.h"

#include <string>
#include <vector>

namespace kit {

class PropertySheet : public Wnd {
public:
    PropertySheet(std::wstring caption, HWND parent, UINT startPage = 0)
        : m_caption(std::move(caption))
        , m_parent(parent)
        , m_startPage(startPage)
    {
    }

    void AddPage(PropertyPage& page) { m_pages.push_back(&page); }
    size_t PageCount() const { return m_pages.size(); }
    void SetWizardMode(bool wizard = true) { m_wizard = wizard; }

    // Runs the sheet: IDOK after OK or Finish, IDCANCEL after Cancel, -1 when
    // it cannot be made (no pages, a template in no module of the chain).
    INT_PTR DoModal();

    // Posts the wizard's enabled buttons (PSWIZB_* flags).
    void SetWizardButtons(DWORD flags) const;
    // Presses a button of the sheet (PSBTN_*).
    void PressButton(int button) const;

protected:
    // The sheet window exists and is bound; its pages do not yet.
    virtual void OnInitialized() { }

private:
    static int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM lParam);

    std::wstring m_caption;
    HWND m_parent;
    UINT m_startPage;
    bool m_wizard = false;
    std::vector<PropertyPage*> m_pages;
};

} // namespace kit
