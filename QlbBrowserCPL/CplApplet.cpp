// The library's entry points: DllMain records the module, CPlApplet is the
// one export the shell calls.
#include "ControlPanel.h"

namespace {

CControlPanel g_controlPanel;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        g_controlPanel.SetModule(instance);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) LONG APIENTRY CPlApplet(HWND owner, UINT message, LPARAM param1, LPARAM param2)
{
    try {
        return CControlPanelBase::Dispatch(owner, message, param1, param2);
    } catch (...) {
        return 0; // no exception may cross into the shell
    }
}
