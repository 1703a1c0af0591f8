// The entry point of Quellbrook.exe: the one application object lives for the
// whole process and runs it.
#include "shell/app/QlbBrowserApp.h"

#include <windows.h>

namespace {

CQlbBrowserApp g_theApp;

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    return g_theApp.Run(instance, showCommand);
}
