// The command-line splitter shared by the main program and the launcher.
#include "kit/app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each ParseParam call as text so a case can compare the whole sequence.
class RecordingLine : public kit::CommandLine {
public:
    std::vector<std::wstring> seen; // "F:" for a flag, "P:" for a plain parameter; "!" marks the last
    void ParseParam(const wchar_t* param, BOOL isFlag, BOOL isLast) override
    {
        // For example, "-a" as the last argument is recorded as "F:a!".
        seen.push_back(std::wstring(isFlag ? L"F:" : L"P:") + param + (isLast ? L"!" : L""));
    }
};

TEST(CommandLineTest, ArgumentsAfterTheProgramAreSplitAndFlagged)
{
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> expected;
    } cases[] = {
        { L"", {} },
        { L"Quellbrook.exe", {} },
        { L"\"C:\\Program Files\\Quellbrook\\Quellbrook.exe\"   ", {} },
        { L"q.exe -a", { L"F:a!" } },
        { L"q.exe /A", { L"F:A!" } },
        { L"q.exe -Ab list.qpl", { L"F:Ab", L"P:list.qpl!" } },
        { L"q.exe \"C:\\my lists\\a.qpl\" b.qpl", { L"P:C:\\my lists\\a.qpl", L"P:b.qpl!" } },
        { L"q.exe \"\"", { L"P:!" } },
        { L"q.exe a\\\"b", { L"P:a\"b!" } },
        { L"q.exe - /", { L"F:", L"F:!" } },
        { L"q.exe x-y", { L"P:x-y!" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.line)));
        RecordingLine info;
        info.Parse(c.line);
        EXPECT_EQ(c.expected, info.seen);
    }
}

} // namespace
