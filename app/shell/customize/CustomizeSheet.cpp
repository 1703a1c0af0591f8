/*
 * Builds and runs the customise sheet. It registers the common control classes, makes one state
 * from the host and puts the three pages over it, then shows the sheet modally. State, pages and
 * sheet all live on this call's stack, so each page outlives DoModal.
 */
#include "shell/customize/CustomizeSheet.h"

#include "kit/app/ResourceChain.h"
#include "kit/dialog/PropertySheet.h"
#include "res/resource.h"
#include "shell/customize/CustomizeCommandsPage.h"
#include "shell/customize/CustomizeKeyboardPage.h"
#include "shell/customize/CustomizeQuickAccessPage.h"

#include <commctrl.h>

INT_PTR ShowCustomizeSheet(HWND frame, const SCustomizeSheetHost& host, int startPage)
{
    // The keyboard page's box for the new key.
    INITCOMMONCONTROLSEX controls = { sizeof(controls), ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES };
    InitCommonControlsEx(&controls);

    CCustomizeState state(host);
    CCustomizeCommandsPage commands(state);
    CCustomizeKeyboardPage keyboard(state);
    CCustomizeQuickAccessPage toolbar(state);
    kit::PropertyPage* const pages[] = { &commands, &keyboard, &toolbar };

    // A start page outside CUSTOMIZE_PAGE_COMMANDS..CUSTOMIZE_PAGE_QUICK_ACCESS falls back to the
    // first page, so 5 or -1 both give 0.
    const UINT start = startPage >= CUSTOMIZE_PAGE_COMMANDS && startPage <= CUSTOMIZE_PAGE_QUICK_ACCESS
        ? static_cast<UINT>(startPage)
        : 0;
    kit::PropertySheet sheet(kit::ResourceChain::String(IDS_CUSTOMIZE_CAPTION), frame, start);
    for (kit::PropertyPage* page : pages)
        sheet.AddPage(*page);
    return sheet.DoModal();
}
