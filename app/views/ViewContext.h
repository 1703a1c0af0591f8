#pragma once
// What every view of the main window is given when it is made: the frame it
// calls, the script bridge its pages get as window.external and the folder
// of the style sheets.
#include <string>

class IFrameOperations;
class CImpIDispatch;

struct SViewContext {
    IFrameOperations* m_pFrame = nullptr; // null: calls and page builds do nothing
    CImpIDispatch* m_pBridge = nullptr; // null: pages get no window.external
    std::wstring m_sStylesFolder; // the program folder's "styles"
};
