#pragma once
// A dialog from a template of the resource chain (the language library's
// copy when it has one), modal or modeless, bound to this object at
// WM_INITDIALOG. Each dialog window it creates carries the window property
// "QbDlgId" with its template id, so that another process can find it.
//
// Messages go to WindowProc like any kit window; a handler returns its
// answer as a window procedure would (the thunk puts it into DWLP_MSGRESULT
// where a dialog procedure must), and what it passes to Default counts as
// not handled. Messages before WM_INITDIALOG are not seen.
//
// The class holds the dialog's in and out fields: OnInitDialog copies them
// into the controls, OnOK reads them back, checks them and ends the dialog.
#include "kit/window/Wnd.h"

#include <string>

namespace kit {

class Dialog : public Wnd {
public:
    static const wchar_t kIdProperty[]; // "QbDlgId"

    explicit Dialog(UINT templateId)
        : m_templateId(templateId)
    {
    }
    ~Dialog() override;

    UINT TemplateId() const { return m_templateId; }

    // Runs the dialog modally; its result, or -1 when the template is in no
    // module of the chain or the dialog cannot be created.
    INT_PTR DoModal(HWND parent);
    // Creates the dialog modeless (hidden unless its template says visible);
    // its keyboard input goes through IsDialogMessage in the message loop.
    bool CreateModeless(HWND parent);
    // Ends a modal dialog with result; hides a modeless one (it stays alive
    // until destroyed).
    void EndDialog(INT_PTR result);
    bool IsModal() const { return m_modal; }

    // Small data-exchange helpers over the dialog's controls.
    HWND Item(int id) const { return ::GetDlgItem(Hwnd(), id); }
    std::wstring GetItemText(int id) const;
    void SetItemText(int id, const std::wstring& text) const;
    // false when the text is not a whole decimal number (value unchanged).
    bool GetItemInt(int id, int& value) const;
    void SetItemInt(int id, int value) const;
    bool GetCheck(int id) const;
    void SetCheck(int id, bool checked) const;
    // The index of the checked button of a radio group firstId..lastId; -1 when none.
    int GetRadio(int firstId, int lastId) const;
    void SetRadio(int firstId, int lastId, int index) const;
    void EnableItem(int id, bool enable) const;
    void ShowItem(int id, bool show) const;

protected:
    // TRUE lets the dialog manager set the focus.
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // WM_COMMAND: true when handled. The base sends IDOK and IDCANCEL (clicks,
    // Enter, Escape, the close box) to OnOK and OnCancel.
    virtual bool OnCommand(UINT id, UINT code, HWND control);
    // WM_NOTIFY that no control object took; true when handled, with result.
    virtual bool OnNotify(NMHDR& header, LRESULT& result);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The dialog procedure of every kit dialog; object is the one to bind at
    // WM_INITDIALOG (ignored later).
    static INT_PTR DialogMessage(Dialog* object, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static INT_PTR CALLBACK DialogThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_templateId;
    bool m_modal = false;
    bool m_modeless = false;
};

} // namespace kit
