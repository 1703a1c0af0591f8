#pragma once
// A top-level kit window for the control tests: it hosts the control under
// test, records the commands and the private messages it gets, and answers
// command states from a table, as a frame would.
#include "TestImages.h"
#include "kit/frame/CommandTarget.h"
#include "kit/window/Wnd.h"

#include <windows.h>

#include <functional>
#include <map>
#include <vector>

class TestFrame : public kit::Wnd {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    bool Create(int width, int height);

    // Commands not in the table are enabled and unchecked.
    void SetState(UINT id, bool enabled, bool checked = false) { m_states[id] = { enabled, checked }; }
    kit::CommandQuery Query();

    std::vector<UINT> commands; // WM_COMMAND ids that ran (disabled ones never run)
    std::vector<Message> messages; // messages from WM_APP on
    std::function<void()> onSize;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct State {
        bool enabled;
        bool checked;
    };
    std::map<UINT, State> m_states;
};

// Dispatches what is queued now.
void Pump();
// The visible window with that id below root (any depth), or null.
HWND FindVisibleChild(HWND root, UINT id);
// Every window with that id below root (any depth).
std::vector<HWND> FindChildren(HWND root, UINT id);
std::wstring WindowText(HWND window);
