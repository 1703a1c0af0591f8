/*
 * Runs dialogs from templates found through ResourceChain, modally with DialogBoxParamW or
 * modeless with CreateDialogParamW, both routed to DialogThunk with this object as the creation
 * parameter. DialogMessage binds the object at WM_INITDIALOG, tags the window with the template id
 * property, and passes each message through Dispatch to WindowProc. It then turns the
 * window-procedure answer into a dialog-procedure answer. At WM_NCDESTROY it drops the property,
 * the modeless registration and the binding, then calls OnFinalMessage. The item helpers read and
 * write controls by their ids.
 */
#include "kit/dialog/Dialog.h"

#include "kit/app/MessageLoop.h"
#include "kit/app/ResourceChain.h"

#include <cerrno>
#include <climits>
#include <cwchar>

namespace kit {

const wchar_t Dialog::kIdProperty[] = L"QbDlgId";

Dialog::~Dialog()
{
    // A modeless dialog still open goes with its object.
    if (m_modeless && IsWindow()) {
        const HWND dialog = Hwnd();
        MessageLoop::RemoveModelessDialog(dialog);
        ::RemovePropW(dialog, kIdProperty);
        Unbind();
        ::DestroyWindow(dialog);
    }
}

INT_PTR Dialog::DoModal(HWND parent)
{
    const HMODULE module = ResourceChain::DialogModule(m_templateId);
    // An object already bound to a window cannot run a second dialog, and a template that no
    // module of the chain holds gives -1.
    if (module == nullptr || IsWindow())
        return -1;
    // DialogBoxParamW returns only when the dialog has ended, so m_modal is true for the whole run
    // and EndDialog picks ::EndDialog.
    m_modal = true;
    const INT_PTR result = ::DialogBoxParamW(
        module, MAKEINTRESOURCEW(m_templateId), parent, DialogThunk, reinterpret_cast<LPARAM>(this));
    m_modal = false;
    return result;
}

bool Dialog::CreateModeless(HWND parent)
{
    const HMODULE module = ResourceChain::DialogModule(m_templateId);
    if (module == nullptr || IsWindow())
        return false;
    m_modeless = true;
    // The `this` passed here reaches DialogThunk as the lParam of WM_INITDIALOG, where
    // DialogMessage binds it.
    const HWND dialog = ::CreateDialogParamW(
        module, MAKEINTRESOURCEW(m_templateId), parent, DialogThunk, reinterpret_cast<LPARAM>(this));
    if (dialog == nullptr) {
        // Reset so a failed creation leaves the object able to try again.
        m_modeless = false;
        return false;
    }
    // Registered so the message loop runs IsDialogMessage for its keyboard input.
    MessageLoop::AddModelessDialog(dialog);
    return true;
}

void Dialog::EndDialog(INT_PTR result)
{
    if (!IsWindow())
        return;
    if (m_modal)
        ::EndDialog(Hwnd(), result);
    else
        ::ShowWindow(Hwnd(), SW_HIDE);
}

std::wstring Dialog::GetItemText(int id) const
{
    const HWND item = Item(id);
    // One extra character for the NUL. For example, "Hello" gives length 5, a buffer of 6,
    // GetWindowTextW returns 5 and the string is cut back to 5; a failed read returns 0 and gives
    // an empty string.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(item)) + 1, L'\0');
    const int length = ::GetWindowTextW(item, &text[0], static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

void Dialog::SetItemText(int id, const std::wstring& text) const { ::SetDlgItemTextW(Hwnd(), id, text.c_str()); }

bool Dialog::GetItemInt(int id, int& value) const
{
    const std::wstring text = GetItemText(id);
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    // wcstol skips leading white space and takes a sign, so " -7" gives -7. "12a" stops at 'a' and
    // is refused; an overflow sets ERANGE.
    const long number = wcstol(text.c_str(), &end, 10);
    if (end == nullptr || *end != L'\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

void Dialog::SetItemInt(int id, int value) const { SetItemText(id, std::to_wstring(value)); }

bool Dialog::GetCheck(int id) const { return ::IsDlgButtonChecked(Hwnd(), id) == BST_CHECKED; }

void Dialog::SetCheck(int id, bool checked) const
{
    ::CheckDlgButton(Hwnd(), id, checked ? BST_CHECKED : BST_UNCHECKED);
}

int Dialog::GetRadio(int firstId, int lastId) const
{
    // The first checked button wins. For ids 200..203 with 202 checked, the answer is 2.
    for (int id = firstId; id <= lastId; ++id) {
        if (GetCheck(id))
            return id - firstId;
    }
    return -1;
}

void Dialog::SetRadio(int firstId, int lastId, int index) const
{
    // Every button of the range is set, so an index outside 0..lastId-firstId unchecks them all.
    for (int id = firstId; id <= lastId; ++id)
        SetCheck(id, id - firstId == index);
}

void Dialog::EnableItem(int id, bool enable) const { ::EnableWindow(Item(id), enable ? TRUE : FALSE); }

void Dialog::ShowItem(int id, bool show) const { ::ShowWindow(Item(id), show ? SW_SHOW : SW_HIDE); }

bool Dialog::OnCommand(UINT id, UINT code, HWND)
{
    // Only BN_CLICKED counts. Enter, Escape and the close box reach here as IDOK or IDCANCEL
    // clicks.
    if (code != BN_CLICKED)
        return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

bool Dialog::OnNotify(NMHDR&, LRESULT&) { return false; }

LRESULT Dialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The BOOL of OnInitDialog is the answer itself; DialogMessage returns it directly.
        return OnInitDialog();
    case WM_COMMAND:
        if (OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)))
            return 0;
        break;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (OnNotify(*reinterpret_cast<NMHDR*>(lParam), result))
            return result;
        break;
    }
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

INT_PTR Dialog::DialogMessage(Dialog* object, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Once bound, the object comes from DWLP_USER. Messages before WM_INITDIALOG find none and get
    // FALSE, the dialog manager's default.
    Dialog* self = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr && message == WM_INITDIALOG && object != nullptr) {
        self = object;
        self->BindDialog(dialog);
        ::SetPropW(dialog, kIdProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(self->m_templateId)));
    }
    if (self == nullptr)
        return FALSE;
    bool handled = true;
    const LRESULT result = Dispatch(self, dialog, message, wParam, lParam, handled);
    // Only the window this object is bound to ends the binding.
    if (message == WM_NCDESTROY && self->Hwnd() == dialog) {
        ::RemovePropW(dialog, kIdProperty);
        if (self->m_modeless)
            MessageLoop::RemoveModelessDialog(dialog);
        self->m_modeless = false;
        self->Unbind();
        self->OnFinalMessage();
    }
    // FALSE hands the message back to the dialog manager's own processing.
    if (!handled)
        return FALSE;
    switch (message) {
    // These answer through the return value itself.
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return static_cast<INT_PTR>(result);
    // All other answers go into DWLP_MSGRESULT, and TRUE tells the dialog manager to use it.
    default:
        ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
        return TRUE;
    }
}

INT_PTR CALLBACK Dialog::DialogThunk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // lParam is a Dialog* only at WM_INITDIALOG; at other messages DialogMessage finds the bound
    // object first and ignores it.
    return DialogMessage(reinterpret_cast<Dialog*>(lParam), dialog, message, wParam, lParam);
}

} // namespace kit
