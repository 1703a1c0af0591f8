#pragma once
// The frame tests' main frame: the stand-in panes unless a test sets its own,
// the styles and the cleaner's removal files in the scratch folder.
#include "MainFrameFixture.h"

class FrameTest : public MainFrameFixture {
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        m_host.m_sStyles = m_folder.Path();
        CreateFrame();
    }

    void PrepareFrame(CMainFrame& frame) override { frame.SetRemovalFolder(m_folder.Path()); }
};
