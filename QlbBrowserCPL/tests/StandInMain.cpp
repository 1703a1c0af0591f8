// Stand-in for the main program in the applet's tests: records its command
// line (UTF-16) in "started-<process id>.txt" beside itself and ends.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t self[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 1;
    std::wstring folder(self, length);
    folder.erase(folder.rfind(L'\\') + 1);
    std::wstring record = folder + L"started-" + std::to_wstring(GetCurrentProcessId());
    std::wstring partial = record + L".tmp";

    // Written under another name first, so that a reader never sees half a record.
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    const wchar_t* commandLine = GetCommandLineW();
    DWORD size = static_cast<DWORD>(lstrlenW(commandLine) * sizeof(wchar_t));
    DWORD written = 0;
    BOOL ok = WriteFile(file, commandLine, size, &written, nullptr) && written == size;
    CloseHandle(file);
    if (!ok || !MoveFileW(partial.c_str(), (record + L".txt").c_str()))
        return 1;
    return 0;
}
