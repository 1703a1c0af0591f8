/*
 * Checks CCmdLineInfo against a table of whole command lines, then checks what
 * kit::CommandLine::Parse passes to ParseParam through two small subclasses. The table gives, for
 * each line, the parsed, valid and silent flags and the files expected. The line goes through the
 * Windows splitter before the parser sees it. The last test parses the test program's own command
 * line and compares the count with CommandLineToArgvW.
 */
#include "shell/app/CmdLineInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Whole command lines through the real Windows splitter.
TEST(CmdLineInfoTest, Table)
{
    // The flags are ints because they are compared with the info's m_bParsed, m_bValid and
    // m_bSilent. A line holding only the program, as in the first two rows, leaves parsed at 0 but
    // counts as valid.
    struct SRow {
        const wchar_t* line;
        int parsed, valid, silent;
        std::vector<std::wstring> files;
    } rows[] = {
        { L"Quellbrook.exe", 0, 1, 0, {} },
        { L"\"C:\\Program Files\\Quellbrook\\Quellbrook.exe\"", 0, 1, 0, {} },
        { L"Quellbrook.exe -a", 1, 1, 1, {} },
        { L"Quellbrook.exe /A", 1, 1, 1, {} },
        { L"Quellbrook.exe -Ab", 1, 0, 0, {} },
        { L"Quellbrook.exe -", 1, 0, 0, {} },
        { L"Quellbrook.exe /x", 1, 0, 0, {} },
        { L"Quellbrook.exe \"\"", 1, 0, 0, {} },
        { L"Quellbrook.exe \"C:\\a b.qpl\"", 1, 1, 0, { L"C:\\a b.qpl" } },
        { L"Quellbrook.exe C:\\list.qpl", 1, 1, 0, { L"C:\\list.qpl" } },
        // The splitter removes unescaped quotes; escaped ones reach the parser,
        // which strips them only at both ends.
        { L"Quellbrook.exe x\"y", 1, 1, 0, { L"xy" } },
        { L"Quellbrook.exe x\\\"y", 1, 1, 0, { L"x\"y" } },
        { L"Quellbrook.exe \\\"C:\\a.qpl\\\"", 1, 1, 0, { L"C:\\a.qpl" } },
        { L"Quellbrook.exe \\\"", 1, 0, 0, {} },
        { L"Quellbrook.exe a.qpl \"b c.qpl\"", 1, 1, 0, { L"a.qpl", L"b c.qpl" } },
        { L"Quellbrook.exe -A a.qpl", 1, 1, 1, { L"a.qpl" } },
        // A bad switch anywhere spoils the line; files seen are still collected.
        { L"Quellbrook.exe a.qpl -Ab", 1, 0, 0, { L"a.qpl" } },
        { L"Quellbrook.exe -a \"\" b.qpl", 1, 0, 1, { L"b.qpl" } },
    };
    for (const SRow& row : rows) {
        // Each wide character is narrowed to one char, which is enough to label these all-ASCII
        // lines in a failure.
        SCOPED_TRACE(::testing::Message() << std::string(row.line, row.line + wcslen(row.line)));
        CCmdLineInfo info;
        info.Parse(row.line);
        EXPECT_EQ(row.parsed, info.m_bParsed);
        EXPECT_EQ(row.valid, info.m_bValid);
        EXPECT_EQ(row.silent, info.m_bSilent);
        EXPECT_EQ(row.files, info.m_files);
        // This is an ASSERT and not an EXPECT, so the loop below runs only when the counts agree.
        ASSERT_EQ(static_cast<int>(row.files.size()), info.GetFileCount());
        for (size_t i = 0; i < row.files.size(); ++i)
            EXPECT_EQ(row.files[i], info.GetFile(static_cast<int>(i)));
        // Indexes just past the end and below zero both give an empty string rather than failing.
        EXPECT_EQ(L"", info.GetFile(info.GetFileCount()));
        EXPECT_EQ(L"", info.GetFile(-1));
    }
}

TEST(CmdLineInfoTest, FlagsAndLastArgumentAsTheSplitterHandsThemOver)
{
    struct CRecorder : kit::CommandLine {
        void ParseParam(const wchar_t* param, BOOL isFlag, BOOL isLast) override
        {
            // For example "--x" arrives as flag "-x": one leading dash is taken as the flag mark.
            // It is also the last argument, so it gets "!". The quoted "-c" still counts as a flag
            // because the splitter drops the quotes first.
            seen.push_back(std::wstring(isFlag ? L"F:" : L"P:") + param + (isLast ? L"!" : L""));
        }
        std::vector<std::wstring> seen;
    } recorder;
    recorder.Parse(L"prog.exe -a /B \"-c\" plain \"\" --x");
    const std::vector<std::wstring> expected = { L"F:a", L"F:B", L"F:c", L"P:plain", L"P:", L"F:-x!" };
    EXPECT_EQ(expected, recorder.seen);
}

TEST(CmdLineInfoTest, OwnCommandLineSkipsTheProgram)
{
    struct CCounter : kit::CommandLine {
        void ParseParam(const wchar_t*, BOOL, BOOL) override { ++count; }
        int count = 0;
    } counter;
    // The test program runs with "--gtest_brief=1" and similar; none is the program itself.
    counter.Parse();
    int argc = 0;
    // Only the count is wanted, so the array is freed at once. The program's own entry is then
    // subtracted, since Parse() skips it.
    LocalFree(CommandLineToArgvW(GetCommandLineW(), &argc));
    EXPECT_EQ(argc - 1, counter.count);
}
