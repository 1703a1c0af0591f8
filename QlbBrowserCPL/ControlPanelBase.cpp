/*
 * Implements the applet base that the exported CPlApplet feeds. The constructor records the newest
 * object in s_pInstance, and the static Dispatch turns each message's two parameters into a call
 * on that object's virtual handler. The base handlers give fixed answers that a subclass overrides
 * as needed. FillNewInquire builds the extended record for any of them from three texts and the
 * module's icon 128, so it needs SetModule to have run first.
 */
#include "ControlPanelBase.h"

#include <cstring>

// The last constructed object. It is null before any object exists and after that object is
// destroyed; Dispatch then answers 1 to every message.
CControlPanelBase* CControlPanelBase::s_pInstance = nullptr;

namespace {

// Copies as much of the text as fits, always terminated.
void CopyText(wchar_t* target, size_t size, const wchar_t* text) { lstrcpynW(target, text, static_cast<int>(size)); }

} // namespace

// A later object replaces an earlier one, so only the newest one receives messages.
CControlPanelBase::CControlPanelBase() { s_pInstance = this; }

CControlPanelBase::~CControlPanelBase()
{
    // Clears the pointer only when no newer object has replaced this one, so destroying an older
    // object leaves the current one reachable.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

LONG CControlPanelBase::OnDblclk(HWND, int, LONG_PTR) { return 0; }

LONG CControlPanelBase::OnExit() { return 0; }

LONG CControlPanelBase::OnGetCount() { return 1; }

LONG CControlPanelBase::OnInit() { return 1; }

LONG CControlPanelBase::OnInquire(int, CPLINFO*) { return 1; }

LONG CControlPanelBase::OnNewInquire(int, NEWCPLINFOW* info)
{
    FillNewInquire(info, L"Applet", L"Raw Cpl Applet", L"");
    return 0;
}

LONG CControlPanelBase::OnSelect(int, LONG_PTR) { return 1; }

LONG CControlPanelBase::OnStop(int, LONG_PTR) { return 1; }

LONG CControlPanelBase::OnStartWithParameters(int, const wchar_t*) { return 1; }

void CControlPanelBase::FillNewInquire(
    NEWCPLINFOW* info, const wchar_t* name, const wchar_t* description, const wchar_t* helpFile) const
{
    if (info == nullptr)
        return;
    // Zeroing first leaves the unused tail of every text field zero, so a record compares equal
    // byte for byte with one built the same way.
    memset(info, 0, sizeof(*info));
    // The shell tells the wide record from the narrow one by this size.
    info->dwSize = sizeof(NEWCPLINFOW);
    // Null when the module has no icon resource 128.
    info->hIcon = LoadIconW(m_hModule, MAKEINTRESOURCEW(128));
    CopyText(info->szName, ARRAYSIZE(info->szName), name);
    CopyText(info->szInfo, ARRAYSIZE(info->szInfo), description);
    CopyText(info->szHelpFile, ARRAYSIZE(info->szHelpFile), helpFile);
}

LONG CControlPanelBase::Dispatch(HWND owner, UINT message, LPARAM param1, LPARAM param2)
{
    // Read once per message; with no object, every message, CPL_INIT included, gets 1.
    CControlPanelBase* applet = s_pInstance;
    if (applet == nullptr)
        return 1;
    // param1 carries the item index for the item messages, for example 0 for the only item while
    // OnGetCount answers 1.
    int index = static_cast<int>(param1);
    switch (message) {
    case CPL_INIT:
        return applet->OnInit();
    case CPL_GETCOUNT:
        return applet->OnGetCount();
    case CPL_INQUIRE:
        return applet->OnInquire(index, reinterpret_cast<CPLINFO*>(param2));
    case CPL_SELECT:
        return applet->OnSelect(index, param2);
    case CPL_DBLCLK:
        return applet->OnDblclk(owner, index, param2);
    case CPL_STOP:
        return applet->OnStop(index, param2);
    case CPL_EXIT:
        return applet->OnExit();
    case CPL_NEWINQUIRE:
        return applet->OnNewInquire(index, reinterpret_cast<NEWCPLINFOW*>(param2));
    case CPL_STARTWPARMSW:
        return applet->OnStartWithParameters(index, reinterpret_cast<const wchar_t*>(param2));
    default:
        // Any message without a case here, the narrow CPL_STARTWPARMSA among them, gets 1 without
        // reaching the object.
        return 1;
    }
}
