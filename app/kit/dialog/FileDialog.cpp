/*
 * Wraps the common open and save dialogs. The constructor converts the filter and the default
 * extension once. DoModal copies the initial name into a MAX_PATH buffer and keeps the chosen path
 * for GetPathName.
 */
#include "kit/dialog/FileDialog.h"

#include <commdlg.h>

#include <vector>

namespace kit {

FileDialog::FileDialog(
    bool open, std::wstring defaultExtension, std::wstring fileName, DWORD flags, std::wstring filter, HWND owner)
    : m_open(open)
    , m_defaultExtension(DefaultExtension(defaultExtension))
    , m_fileName(std::move(fileName))
    , m_flags(flags)
    , m_filter(ConvertFilter(filter))
    , m_owner(owner)
{
}

INT_PTR FileDialog::DoModal()
{
    // A longer name would be cut without notice.
    if (m_fileName.size() >= kBufferSize)
        return -1;
    std::vector<wchar_t> buffer(kBufferSize, L'\0');
    m_fileName.copy(buffer.data(), m_fileName.size());
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = m_owner;
    dialog.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    // Index 1 selects the first text and pattern pair.
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
    dialog.Flags = m_flags | OFN_EXPLORER | OFN_ENABLESIZING;
    const BOOL chosen = m_open ? ::GetOpenFileNameW(&dialog) : ::GetSaveFileNameW(&dialog);
    // A cancel and a failure of the dialog both give IDCANCEL and leave m_path as it was.
    if (!chosen)
        return IDCANCEL;
    m_path = buffer.data();
    return IDOK;
}

std::wstring FileDialog::ConvertFilter(const std::wstring& filter)
{
    std::wstring converted = filter;
    for (wchar_t& c : converted) {
        if (c == L'|')
            c = L'\0';
    }
    // Trailing NULs are dropped before exactly two are appended. For example, "Text|*.txt||"
    // becomes "Text\0*.txt\0\0\0\0", is trimmed to "Text\0*.txt", and then gets two NULs.
    while (!converted.empty() && converted.back() == L'\0')
        converted.pop_back();
    if (!converted.empty())
        converted.append(2, L'\0');
    return converted;
}

std::wstring FileDialog::DefaultExtension(const std::wstring& pattern)
{
    // At most one '*' and then one '.' are dropped. "*" gives an empty extension, which DoModal
    // passes as null; "**.x" gives "*.x".
    size_t start = 0;
    if (start < pattern.size() && pattern[start] == L'*')
        ++start;
    if (start < pattern.size() && pattern[start] == L'.')
        ++start;
    return pattern.substr(start);
}

} // namespace kit
