/*
 * Each lambda captures the context pointer and dereferences it only when its pane is made; an
 * empty list maker gives the browser pane a default-constructed SListPageFactory.
 */
#include "shell/panes/ViewPanes.h"

#include "shell/panes/BrowserPane.h"
#include "shell/panes/TabbedPane.h"

SPaneFactory MakeViewPanes(const SViewContext* context, ListPagesMaker lists)
{
    SPaneFactory panes;
    panes.upper = [context, lists]() -> std::unique_ptr<kit::View> {
        return std::make_unique<CBrowserPane>(*context, lists ? lists(*context) : SListPageFactory());
    };
    panes.lower = [context]() -> std::unique_ptr<kit::View> { return std::make_unique<CTabbedPane>(*context); };
    return panes;
}
