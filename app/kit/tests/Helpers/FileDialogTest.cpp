// The file dialog's filter and default extension, as the dialog wants them.
#include "kit/dialog/FileDialog.h"

#include <gtest/gtest.h>

namespace {

// A literal with embedded NULs, all of it.
template <size_t N> std::wstring Nuls(const wchar_t (&text)[N]) { return std::wstring(text, N - 1); }

TEST(FileDialogTest, TheFilterBecomesPairsEndedByTwoNuls)
{
    struct Case {
        std::wstring filter;
        std::wstring expected;
    } cases[] = {
        { L"Quellbrook program list (*.qpl)|*.qpl|all files (*.*)|*.*||",
            Nuls(L"Quellbrook program list (*.qpl)\0*.qpl\0all files (*.*)\0*.*\0\0") },
        { L"a|b||", Nuls(L"a\0b\0\0") },
        { L"a|b", Nuls(L"a\0b\0\0") },
        { L"a|b|||", Nuls(L"a\0b\0\0") },
        { L"", L"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.filter));
        EXPECT_EQ(c.expected, kit::FileDialog::ConvertFilter(c.filter));
    }
}

TEST(FileDialogTest, TheDefaultExtensionLosesItsPattern)
{
    struct Case {
        const wchar_t* pattern;
        const wchar_t* expected;
    } cases[] = {
        { L"*.qpl", L"qpl" },
        { L"*.html", L"html" },
        { L".qpl", L"qpl" },
        { L"qpl", L"qpl" },
        { L"", L"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.pattern)));
        EXPECT_EQ(c.expected, kit::FileDialog::DefaultExtension(c.pattern));
    }
}

TEST(FileDialogTest, ANameLongerThanTheBufferOpensNothing)
{
    // A name exactly kBufferSize characters long is refused: DoModal returns -1 without opening a
    // dialog, and the path name stays empty.
    kit::FileDialog dialog(false, L"*.qpl", std::wstring(kit::FileDialog::kBufferSize, L'a'), 0, L"", nullptr);
    EXPECT_EQ(-1, dialog.DoModal());
    EXPECT_EQ(L"", dialog.GetPathName());
}

} // namespace
