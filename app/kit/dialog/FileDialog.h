#pragma once
// The open and save file dialogs (GetOpenFileNameW / GetSaveFileNameW, the
// explorer style). The filter is given in the "text|pattern|...||" form of
// the string table; the default extension may be given as a pattern
// ("*.qpl") and is handed over without "*." as the dialog expects.
#include <windows.h>

#include <string>

namespace kit {

class FileDialog {
public:
    static constexpr size_t kBufferSize = MAX_PATH; // characters, the terminating NUL included

    FileDialog(
        bool open, std::wstring defaultExtension, std::wstring fileName, DWORD flags, std::wstring filter, HWND owner);

    // IDOK with the chosen path, IDCANCEL when the user cancelled or the
    // dialog failed, -1 (nothing shown) when the initial file name does not
    // fit into the buffer.
    INT_PTR DoModal();
    std::wstring GetPathName() const { return m_path; }

    // "a|b|c|d||" -> "a\0b\0c\0d\0\0": every "|" becomes a NUL and the text
    // ends with exactly two NULs; an empty filter stays empty.
    static std::wstring ConvertFilter(const std::wstring& filter);
    // "*.qpl" -> "qpl", ".qpl" -> "qpl", "qpl" -> "qpl".
    static std::wstring DefaultExtension(const std::wstring& pattern);

private:
    bool m_open;
    std::wstring m_defaultExtension;
    std::wstring m_fileName;
    DWORD m_flags;
    std::wstring m_filter;
    HWND m_owner;
    std::wstring m_path;
};

} // namespace kit
