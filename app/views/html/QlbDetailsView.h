#pragma once
// The details tab: the page of the program selected in the upper pane, with
// the prices of its purchase links asked for once the page has loaded.
// While it exists it is the one details view the frame finds (Current()).
#include "views/html/DynamicHtmlView.h"

class CQlbDetailsView : public CDynamicHtmlView {
public:
    explicit CQlbDetailsView(const SViewContext& context);
    ~CQlbDetailsView() override;

    // The details view that exists, or null.
    static CQlbDetailsView* Current();

    // Sets a price into the loaded page: FALSE before the page has loaded
    // and for a link id below 1; an empty price shows "Price not found".
    BOOL ChangePrice(int linkId, const std::wstring& price);
    bool IsPageLoaded() const { return m_bPageLoaded; }

    void OnActivateView() override;
    void OnDocumentComplete(const std::wstring& url) override;

protected:
    CQlbResult BuildDocument(CXMLMan& xml) override;
    const wchar_t* StyleSheet() const override;
    void OnContentChanged() override { m_bPageLoaded = false; }

private:
    bool m_bPageLoaded = false;
};
