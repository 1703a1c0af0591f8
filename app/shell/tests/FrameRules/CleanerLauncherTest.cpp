// The cleaner's launcher: which keys it is given, its arguments and build.
#include <gtest/gtest.h>

#include "shell/frame/CleanerLauncher.h"

// Accepted keys sit below the Uninstall key of HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, in any
// letter case, and name a subkey that is not empty. Deeper subkeys pass too. Rejected keys include
// the bare parent, the parent without its trailing backslash, an empty first segment, and any key
// with a quote, bracket, line break or tab.
TEST(CleanerLauncherTest, OnlyUninstallEntriesWithoutScriptCharactersAreAccepted)
{
    // Both prefixes end in a backslash, so each row appends only the subkey name.
    const std::wstring machine = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const std::wstring user = L"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const struct {
        std::wstring key;
        bool accepted;
    } rows[] = {
        { machine + L"Some App", true },
        { user + L"{6C1A3D52-0E44-4E7B-9C1F-2B9A7E0D4F11}", true },
        { L"hkey_local_machine\\software\\microsoft\\windows\\currentversion\\uninstall\\x", true },
        { machine + L"Some App\\Sub", true },
        { machine, false },
        { machine.substr(0, machine.size() - 1), false },
        { machine + L"\\x", false },
        { machine + L"Evil\"] [-HKEY_LOCAL_MACHINE\\SOFTWARE", false },
        { machine + L"a[b", false },
        { machine + L"line\r\n[-HKEY_CURRENT_USER\\Software]", false },
        { machine + L"tab\tkey", false },
        { L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\x", false },
        { L"HKEY_CLASSES_ROOT\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\x", false },
        { L"", false },
    };
    for (const auto& row : rows) {
        // Each wchar_t is narrowed to a char. Every row here is ASCII, so the trace prints
        // readably.
        SCOPED_TRACE(testing::Message() << std::string(row.key.begin(), row.key.end()));
        EXPECT_EQ(row.accepted, IsAcceptedCleanerKey(row.key));
    }
}

TEST(CleanerLauncherTest, ArgumentsAndBuild)
{
    const std::wstring key = L"HKEY_CURRENT_USER\\Software\\X\\Some App";
    // Open takes only the quoted key. Backup adds the quoted target file.
    EXPECT_EQ(L"/o \"" + key + L"\"", LauncherArguments(LAUNCH_OPEN, key, L""));
    EXPECT_EQ(L"/b \"" + key + L"\" \"C:\\Users\\me\\Some App.reg\"",
        LauncherArguments(LAUNCH_BACKUP, key, L"C:\\Users\\me\\Some App.reg"));
    // With an empty key, remove writes the literal word none before the quoted file.
    EXPECT_EQ(L"/r none \"C:\\t\\del0.reg\"", LauncherArguments(LAUNCH_REMOVE, L"", L"C:\\t\\del0.reg"));
    // The directory, a backslash, "del", the number and ".reg" are joined: C:\t and 12 give
    // C:\t\del12.reg.
    EXPECT_EQ(L"C:\\t\\del12.reg", RemovalFilePath(L"C:\\t", 12));

    // The 64-bit name is chosen only when both arguments are true. Each other combination gives
    // the 32-bit name.
    EXPECT_EQ(L"qlbro64.exe", LauncherFileName(true, true));
    EXPECT_EQ(L"qlbro32.exe", LauncherFileName(false, true));
    EXPECT_EQ(L"qlbro32.exe", LauncherFileName(true, false));
    EXPECT_EQ(L"qlbro32.exe", LauncherFileName(false, false));
}
