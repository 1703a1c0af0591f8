#pragma once
// The start page of the upper pane: counts, updated programs and the newest news.
#include "views/html/DynamicHtmlView.h"

class CQlbStartView : public CDynamicHtmlView {
public:
    explicit CQlbStartView(const SViewContext& context)
        : CDynamicHtmlView(context)
    {
    }

    void OnInitialUpdate() override { Refresh(); }

protected:
    CQlbResult BuildDocument(CXMLMan& xml) override;
    const wchar_t* StyleSheet() const override;
    DWORD PageExStyle() const override { return WS_EX_STATICEDGE; }
};
