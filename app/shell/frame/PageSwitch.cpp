/*
 * Turns a page command and a snapshot of the frame into an SPageSwitch record for the caller to
 * apply; nothing here touches a window. Each To function returns the default record (stay on the
 * page, keep the lower row, select no tab, refill nothing) whenever the command needs no change or
 * cannot apply.
 */
#include "shell/frame/PageSwitch.h"

namespace {

SPageSwitch ToStartPage(const SPageContext& c)
{
    SPageSwitch s;
    if (c.page == PAGE_START)
        return s;
    // From PAGE_NONE there is no upper row height worth storing, so only a shown page stores it
    // before the lower row is hidden.
    s.rememberRowHeight = c.page != PAGE_NONE;
    s.lowerRow = LOWER_HIDE;
    s.showPage = PAGE_START;
    s.selectTab = TAB_START;
    return s;
}

SPageSwitch ToPrograms(const SPageContext& c)
{
    SPageSwitch s;
    // With imported lists the lower row already shows on the list pages; the
    // cleaner page hides it and is left as the start page is.
    if (c.hasImportItems && (c.page == PAGE_PROGRAMS || c.page == PAGE_IMPORT)) {
        if (c.page == PAGE_IMPORT) {
            s.showPage = PAGE_PROGRAMS;
            s.selectTab = TAB_PROGRAMS;
            s.rebuildColumns = 0;
        }
        return s;
    }
    // From any other page the stored height goes back to -1, so the lower row opens at the
    // splitter's own height.
    s.resetRowHeight = true;
    s.showPage = PAGE_PROGRAMS;
    s.lowerRow = LOWER_SHOW;
    s.selectTab = TAB_PROGRAMS;
    s.rebuildColumns = 0;
    return s;
}

SPageSwitch ToCleaner(const SPageContext& c)
{
    SPageSwitch s;
    // Without a ribbon the cleaner page is never shown.
    if (c.page == PAGE_CLEANER || !c.hasRibbon)
        return s;
    s.rememberRowHeight = true;
    s.lowerRow = LOWER_HIDE;
    s.showPage = PAGE_CLEANER;
    s.selectTab = TAB_CLEANER;
    return s;
}

SPageSwitch ToImport(const SPageContext& c)
{
    SPageSwitch s;
    if (!c.hasImportView)
        return s;
    // Before the first page is shown the pane is as bare as the start page.
    if (c.page == PAGE_NONE || c.page == PAGE_START || c.page == PAGE_CLEANER) {
        s.showPage = PAGE_IMPORT;
        if (c.hasImportItems) {
            s.resetRowHeight = true;
            s.lowerRow = LOWER_SHOW;
        }
    } else if (c.page == PAGE_PROGRAMS) {
        if (!c.hasImportItems) {
            s.rememberRowHeight = true;
            s.lowerRow = LOWER_HIDE;
        }
        s.showPage = PAGE_IMPORT;
    }
    // From the import page itself showPage stays PAGE_NONE, yet the tab is still selected and the
    // import Columns list refilled.
    s.selectTab = TAB_IMPORT;
    s.rebuildColumns = 1;
    return s;
}

} // namespace

SPageSwitch DecidePageSwitch(EPageCommand command, const SPageContext& context)
{
    switch (command) {
    case PAGECMD_START:
        return ToStartPage(context);
    case PAGECMD_PROGRAMS:
        return ToPrograms(context);
    case PAGECMD_CLEANER:
        return ToCleaner(context);
    case PAGECMD_IMPORT:
        return ToImport(context);
    }
    // A value outside the enum gives the default record, so nothing changes.
    return SPageSwitch();
}

bool PageCommandOfTab(int tab, EPageCommand& command)
{
    switch (tab) {
    case TAB_START:
        command = PAGECMD_START;
        return true;
    case TAB_PROGRAMS:
        command = PAGECMD_PROGRAMS;
        return true;
    case TAB_IMPORT:
        command = PAGECMD_IMPORT;
        return true;
    case TAB_CLEANER:
        command = PAGECMD_CLEANER;
        return true;
    // TAB_HELP and unknown tabs leave command untouched.
    default:
        return false;
    }
}
