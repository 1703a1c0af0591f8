#pragma once
// The news tab: every news message of the service. While it exists it is the
// one news view the frame finds (Current()).
#include "views/html/DynamicHtmlView.h"

class CQlbNewsHeadView : public CDynamicHtmlView {
public:
    explicit CQlbNewsHeadView(const SViewContext& context);
    ~CQlbNewsHeadView() override;

    static CQlbNewsHeadView* Current();

protected:
    CQlbResult BuildDocument(CXMLMan& xml) override;
    const wchar_t* StyleSheet() const override;
};
