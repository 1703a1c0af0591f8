/*
 * Binds the search box by subclassing it, then turns its reflected EN_CHANGE notifications into
 * onTextChanged calls.
 */
#include "views/programlist/FilterEdit.h"

#include <commctrl.h>

bool CFilterEdit::Attach(HWND edit, const std::wstring& hint)
{
    if (!edit || !::IsWindow(edit) || !Subclass(edit))
        return false;
    // FALSE hides the hint while the box has focus.
    Send(EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(hint.c_str()));
    return true;
}

bool CFilterEdit::OnReflect(UINT message, WPARAM wParam, LPARAM, LRESULT&)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && onTextChanged)
        onTextChanged(GetText());
    return false; // the search bar sees it too
}
