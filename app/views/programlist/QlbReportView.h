#pragma once
// A view that is one report grid over its whole client area, with a static
// edge: the program lists and the cleaner. It sizes and focuses the grid,
// leaves its background to the grid, and gives the grid the icon strip that
// fits the screen's scale.
#include "kit/controls/ImageList.h"
#include "kit/frame/View.h"
#include "views/ViewContext.h"
#include "views/programlist/QlbReportControl.h"

class IViewDocument;

class CQlbReportView : public kit::View {
public:
    // One set of icons drawn at 16, 20, 24 and 32 px (bitmap resources).
    struct SIconStrips {
        UINT m_n16;
        UINT m_n20;
        UINT m_n24;
        UINT m_n32;
    };

    static const UINT kGridId = 100;

    explicit CQlbReportView(const SViewContext& context)
        : m_context(context)
    {
    }

    // Creates the view (with a static edge); its creation runs OnCreate.
    bool Create(HWND parent, const RECT& rect, UINT id, kit::Document* document);

    CQlbReportControl& Grid() { return m_grid; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Creates the grid and what it shows; -1 fails the view's creation.
    virtual int OnCreate() = 0;
    // The document the frame gives, or null without a frame.
    IViewDocument* Document() const;
    // Loads the strip whose icons fit a 16 px icon on this screen and gives
    // it to the grid.
    void LoadIcons(const SIconStrips& strips);

    SViewContext m_context;
    // Before the grid, so that the grid's window goes first.
    kit::ImageList m_icons;
    CQlbReportControl m_grid;
};
