// Entry point of QlbRO32.exe and QlbRO64.exe.
#include "QlbRO64App.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    try {
        CQlbRO64App app;
        app.InitInstance();
    } catch (...) {
        // Nothing to report to: the caller learns nothing from the launcher.
    }
    return 0;
}
