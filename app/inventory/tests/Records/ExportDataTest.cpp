#include "inventory/model/ExportData.h"

#include <gtest/gtest.h>

#include <string>

TEST(ExportDataTest, Utf8GettersKeepWhatXmlAllowsAndCopiesStartWithoutBuffers)
{
    CExportData data;
    EXPECT_FALSE(data.HasName());
    data.m_sName = L"N\u00E4me\f<&>";
    data.m_sPublisher = L"Pub";
    data.m_sNotes = L"Notes";
    data.m_nLocaleId = 1031;
    EXPECT_TRUE(data.HasName());
    EXPECT_TRUE(data.HasPublisher());
    EXPECT_FALSE(data.HasProductCode());
    EXPECT_TRUE(data.HasNotes());

    // What XML does not allow is dropped; markup is the writer's to escape.
    EXPECT_STREQ("N\xC3\xA4me<&>", data.GetNameUtf8());
    EXPECT_STREQ("Pub", data.GetPublisherUtf8());
    EXPECT_STREQ("", data.GetProductCodeUtf8());

    data.m_sName = L"Other";
    EXPECT_STREQ("Other", data.GetNameUtf8());

    const char* before = data.GetNotesUtf8();
    CExportData copy(data);
    EXPECT_EQ(L"Other", copy.m_sName);
    EXPECT_EQ(1031, copy.m_nLocaleId);
    EXPECT_STREQ("Notes", copy.GetNotesUtf8());
    EXPECT_NE(before, copy.GetNotesUtf8()); // its own buffer
    EXPECT_STREQ("Notes", before); // the original's still holds
}
