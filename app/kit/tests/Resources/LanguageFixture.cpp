/*
 * Finds windows of this process by the id that kit::Dialog stores in a window property.
 * EnumWindows walks the top-level windows, and CheckTopLevel skips those of other processes and
 * checks each remaining window, then its descendants, with CheckWindow. The shared Search carries
 * the wanted id and the first match, and a FALSE return stops the walk at that match.
 */
#include "LanguageFixture.h"

#include "TestFixtures.h"
#include "kit/dialog/Dialog.h"

namespace {

struct Search {
    UINT id;
    HWND found;
};

BOOL CALLBACK CheckWindow(HWND window, LPARAM context)
{
    Search* search = reinterpret_cast<Search*>(context);
    if (reinterpret_cast<UINT_PTR>(::GetPropW(window, kit::Dialog::kIdProperty)) == search->id) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CheckTopLevel(HWND window, LPARAM context)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != ::GetCurrentProcessId())
        return TRUE;
    if (!CheckWindow(window, context))
        return FALSE;
    ::EnumChildWindows(window, CheckWindow, context);
    return reinterpret_cast<Search*>(context)->found == nullptr;
}

} // namespace

std::wstring TestLibraryPath(const wchar_t* name)
{
    return TestProgramFolder() + L"\\fixtures\\kitlang\\" + name + L"\\qlbrs.dll";
}

HWND FindDialogById(UINT id)
{
    Search search = { id, nullptr };
    ::EnumWindows(CheckTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
