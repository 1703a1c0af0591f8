/*
 * Checks the text CQlbResult builds. A new result is ok with "ErrorCode: 0", and each setter marks
 * it failed and writes "code: module(number)", adding " - message" when a message is given.
 * SetNullPointer uses "NP" and code 0, and SetInvalidParameter forces code 87 over an earlier one.
 */
#include "foundation/QlbResult.h"

#include <gtest/gtest.h>

TEST(ResultTest, SettersBuildTheMessage)
{
    CQlbResult fresh;
    EXPECT_EQ(1, fresh.m_bOk);
    EXPECT_EQ(L"ErrorCode: 0", fresh.GetText());

    CQlbResult error;
    error.SetError(1, L"Invalid Handle", L"FileManager", 174);
    EXPECT_EQ(0, error.m_bOk);
    EXPECT_EQ(1, error.m_nCode);
    EXPECT_EQ(L"1: FileManager(174) - Invalid Handle", error.GetText());

    CQlbResult code;
    code.SetErrorCode(5, L"FileMan", 700);
    EXPECT_EQ(L"5: FileMan(700)", code.GetText());

    CQlbResult nullPointer;
    nullPointer.SetNullPointer(L"pItem", L"Doc", 12);
    EXPECT_EQ(0, nullPointer.m_bOk);
    EXPECT_EQ(0, nullPointer.m_nCode);
    EXPECT_EQ(L"NP: Doc(12) - pItem", nullPointer.GetText());

    CQlbResult invalid;
    invalid.SetErrorCode(5, L"Helper", 1);
    invalid.SetInvalidParameter(L"bad", L"Helper", 2);
    EXPECT_EQ(87, invalid.m_nCode);
    EXPECT_EQ(L"87: Helper(2) - bad", invalid.GetText());
}

TEST(ResultTest, FailedStartAndCopy)
{
    // Passing 0 starts the result failed, yet the text stays the default one until a setter runs;
    // a copy then keeps both code and text.
    CQlbResult result(0);
    EXPECT_EQ(0, result.m_bOk);
    EXPECT_EQ(L"ErrorCode: 0", result.GetText());
    result.SetError(2, L"x", L"Doc", 3);
    CQlbResult copy = result;
    EXPECT_EQ(result.GetText(), copy.GetText());
    EXPECT_EQ(2, copy.m_nCode);
}
