/*
 * Lists "Default" and the installed language libraries in one list box, each entry tagged with its
 * number as item data (0 for Default, else 1 + its index in m_languages); rows are always looked
 * up by that data, never by position. Load maps the stored folder to a number through the
 * library's display name and selects that entry. Save maps the selection back to a folder and
 * stores it, or removes the value for Default. OnApply compares the saved selection with m_nLoaded
 * and, on a change, tells the user and posts WM_QUIT_APP to the frame.
 */
#include "shell/settings/SettingsLanguagePage.h"

#include "foundation/QlbDefs.h"
#include "foundation/SettingsStore.h"
#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "shell/settings/SettingsSheet.h"

namespace {

// True when the settings key holds no LanguageDll (asked without the store's
// error log, as an absent value is the expected state here).
bool ChoiceAbsent()
{
    CRegKey key;
    // A missing key means no choice is stored at all.
    LONG rc = CQlbSettingsStore::OpenStoreKey(REG_KEY_SETTINGS, KEY_QUERY_VALUE, key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return true;
    DWORD size = 0;
    // Any other open or query failure counts as not absent, so Save then reports failure.
    return rc == ERROR_SUCCESS && CQlbSettingsStore::QueryValueSize(key, SET_LANGUAGEDLL, size) == ERROR_FILE_NOT_FOUND;
}

} // namespace

CSettingsLanguagePage::CSettingsLanguagePage(HWND frame, std::wstring langFolder)
    : PropertyPage(IDD_SETTINGS_LANGUAGE)
    , m_frame(frame)
    , m_sLangFolder(std::move(langFolder))
{
}

void CSettingsLanguagePage::Load()
{
    // Stays Default unless the stored folder leads to a listed library.
    m_nLoaded = 0;
    std::wstring folder;
    if (CQlbSettingsStore().ReadString(SET_LANGUAGEDLL, folder) && !folder.empty()) {
        const std::wstring name = FindLanguageDisplayName(m_languages, folder);
        // The first library with the folder's display name wins; an empty name leaves Default.
        for (size_t i = 0; i < m_languages.size() && !name.empty(); ++i) {
            if (m_languages[i].m_sDisplayName == name) {
                m_nLoaded = static_cast<int>(i) + 1;
                break;
            }
        }
    }
    const HWND list = Item(IDC_LANGUAGE_LIST);
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    // If no row carries the number, nothing is selected and Selection falls back to m_nLoaded.
    for (LRESULT row = 0; row < count; ++row) {
        if (SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0) == m_nLoaded) {
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            break;
        }
    }
}

BOOL CSettingsLanguagePage::Save()
{
    CQlbSettingsStore store;
    const int selection = Selection();
    // Default is stored as the absence of the value.
    if (selection <= 0) {
        // Removing a choice that is not stored is no failure.
        return store.DeleteValue(SET_LANGUAGEDLL) || ChoiceAbsent();
    }
    // selection - 1 is the library's index; its folder is found again through its display name.
    const std::wstring folder = FindLanguageFolder(m_languages, GetLanguageDisplayName(m_languages, selection - 1));
    if (folder.empty())
        return FALSE;
    // The byte count covers only the characters, without a terminating null: a 5-character folder
    // gives 10.
    return store.WriteString(SET_LANGUAGEDLL, folder, static_cast<DWORD>(folder.size() * sizeof(wchar_t)));
}

int CSettingsLanguagePage::Selection() const
{
    const HWND list = Item(IDC_LANGUAGE_LIST);
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    // With no row selected, the loaded choice counts as the selection.
    if (row == LB_ERR)
        return m_nLoaded;
    return static_cast<int>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
}

BOOL CSettingsLanguagePage::OnInitDialog()
{
    const HWND list = Item(IDC_LANGUAGE_LIST);
    const std::wstring defaultName = kit::ResourceChain::String(IDS_LANGUAGE_DEFAULT);
    // Each entry's data is its number: 0 "Default", then 1 + the index of its library.
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(defaultName.c_str()));
    EnumInstalledLanguages(m_sLangFolder, m_languages);
    for (size_t i = 0; i < m_languages.size(); ++i) {
        const LRESULT row
            = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_languages[i].m_sDisplayName.c_str()));
        // Item data is set only when the add succeeded, as LB_ADDSTRING returns a negative code on
        // failure.
        if (row >= 0)
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(i + 1));
    }
    Load();
    return TRUE;
}

bool CSettingsLanguagePage::OnApply()
{
    if (!Save()) {
        ShowSettingsSaveFailure(Hwnd());
        return false;
    }
    const int selection = Selection();
    // Reached only after a successful Save.
    if (selection != m_nLoaded) {
        kit::Hooks::ShowMessageBox(Hwnd(), kit::ResourceChain::String(IDS_LANGUAGE_CHANGE_RESTART),
            kit::ResourceChain::String(IDS_LANGUAGE_CHANGE_CAPTION), MB_OK | MB_ICONINFORMATION);
        // Updated before the quit is posted, so a second Apply with the same choice shows no box
        // again.
        m_nLoaded = selection;
        PostMessageW(m_frame, WM_QUIT_APP, 1, 0);
    }
    return true;
}
