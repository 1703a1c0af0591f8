// The applet's rules that the loaded library cannot show.
#include "ControlPanel.h"

#include <gtest/gtest.h>

#include <cstring>

// A trailing backslash is not doubled and a root folder works: "C:\\" gives "C:\\QUELLBROOK.EXE".
TEST(ControlPanelTest, MainProgramPathHasOneBackslash)
{
    const struct {
        const wchar_t* folder;
        const wchar_t* path;
    } cases[] = {
        { L"C:\\Program Files\\Quellbrook", L"C:\\Program Files\\Quellbrook\\QUELLBROOK.EXE" },
        { L"C:\\Program Files\\Quellbrook\\", L"C:\\Program Files\\Quellbrook\\QUELLBROOK.EXE" },
        { L"C:\\", L"C:\\QUELLBROOK.EXE" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(c.path, MainProgramPath(c.folder));
    }
}

TEST(ControlPanelTest, BaseAnswers)
{
    // Constructing the base registers it as the instance; its destructor clears that again at the
    // end of the test.
    CControlPanelBase base;
    // FillNewInquire loads icon 128 from this module.
    base.SetModule(GetModuleHandleW(nullptr));
    EXPECT_EQ(&base, CControlPanelBase::Instance());
    EXPECT_EQ(1, base.OnInit());
    EXPECT_EQ(1, base.OnGetCount());
    EXPECT_EQ(1, base.OnSelect(0, 0));
    EXPECT_EQ(1, base.OnStop(0, 0));
    EXPECT_EQ(0, base.OnExit());
    EXPECT_EQ(0, base.OnDblclk(nullptr, 0, 0));

    // The base OnInquire answers 1 and leaves the record as it was, so the seeded values stay.
    CPLINFO info = { 7, 8, 9, 10 };
    EXPECT_EQ(1, base.OnInquire(0, &info));
    EXPECT_EQ(7, info.idIcon);
    EXPECT_EQ(10, info.lData);

    NEWCPLINFOW record;
    memset(&record, 0xCD, sizeof(record));
    EXPECT_EQ(0, base.OnNewInquire(0, &record));
    NEWCPLINFOW expected;
    memset(&expected, 0, sizeof(expected));
    expected.dwSize = sizeof(NEWCPLINFOW);
    expected.hIcon = record.hIcon; // this test program has no icon 128: null
    lstrcpyW(expected.szName, L"Applet");
    lstrcpyW(expected.szInfo, L"Raw Cpl Applet");
    // The help file text was empty, so its field stays all zero, like the expected record's.
    EXPECT_EQ(0, memcmp(&expected, &record, sizeof(record)));
}
