// Entry point of every test program (wide, as the program is built with -municode).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int wmain(int argc, wchar_t** argv)
{
    // Wine hands the Unix TZ to the C runtime, which misreads zone names such
    // as "Europe/Berlin"; cleared, the runtime follows Wine's Windows zone.
    _putenv("TZ=");
    _tzset();
    // No error box may ever wait for a click in a test run.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
