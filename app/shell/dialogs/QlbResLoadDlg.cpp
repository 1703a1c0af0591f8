/*
 * Shows the missing-language question with a link to the language page, and turns Yes and No into
 * IDOK and IDCANCEL.
 */
#include "shell/dialogs/QlbResLoadDlg.h"

#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"

CQlbResLoadDlg::CQlbResLoadDlg()
    : kit::Dialog(IDD_RESLOAD)
{
}

BOOL CQlbResLoadDlg::OnInitDialog()
{
    const std::wstring address = kit::ResourceChain::String(IDS_URL_LANGUAGES);
    // When the link control cannot be attached the dialog still opens, only without the link; its
    // text and its target come from the same string.
    if (m_link.Attach(Item(IDC_RESLOAD_LINK))) {
        m_link.SetText(address);
        m_link.SetUrl(address);
        m_link.onClick = [](const std::wstring& url) {
            SHELLEXECUTEINFOW info = {};
            info.cbSize = sizeof(info);
            info.lpVerb = L"open";
            info.lpFile = url.c_str();
            info.nShow = SW_SHOWNORMAL;
            kit::Hooks::RunShellExecute(info);
        };
    }
    return TRUE;
}

bool CQlbResLoadDlg::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == IDYES) {
        EndDialog(IDOK);
        return true;
    }
    if (id == IDNO) {
        EndDialog(IDCANCEL);
        return true;
    }
    return kit::Dialog::OnCommand(id, code, control);
}
