#pragma once
// Programs in each list status, a window to hold views, and a view set up
// with a recording frame and document.
#include "inventory/model/SoftwareItem.h"
#include "kit/window/Wnd.h"
#include "views/ViewContext.h"

#include "RecordingFrame.h"

#include <string>

// A program in a given status (ESoftwareState): key, display name and
// publisher as given, installed version "1.0" (none for
// STATE_VERSION_UNKNOWN), product id 7 unless unknown to the service.
CSoftwareItem* MakeProgram(
    const std::wstring& key, const std::wstring& name, int state, const std::wstring& publisher = L"Publisher");

// A visible top-level kit window to hold views and controls.
class CTestHost : public kit::Wnd {
public:
    CTestHost();
};

// A program list test: frame, document and context.
struct SListContext {
    SListContext() { m_context.m_pFrame = &m_frame; }
    CRecordingFrame m_frame;
    SViewContext m_context;
    CSoftwareList& Installed() { return m_frame.m_document.m_installed; }
};
