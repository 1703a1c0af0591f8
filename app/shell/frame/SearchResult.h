#pragma once
// What the main frame tells the user when a search or a news refresh ends:
// the text (a string id and the values that fill it) and where it goes (a
// message box, a pop-up, or nowhere), decided over plain values.
#include <windows.h>

#include <vector>

struct SSearchOutcome {
    int updates = 0; // new updates of ordinary programs
    int systemUpdates = 0; // new updates of system programs
    int news = 0; // new news items
    bool newsOnly = false; // the end of a news refresh
    bool showSystemPrograms = false; // the display filter shows system programs
};

// The result text: string id, whether the program name comes first, then the
// numbers in the order the text's conversions take them.
struct SResultText {
    UINT stringId = 0;
    bool withName = false;
    std::vector<int> numbers;
};

// Updates that count: system programs' only while the filter shows them.
int CountedUpdates(const SSearchOutcome& outcome);
SResultText DecideResultText(const SSearchOutcome& outcome);

enum EResultDisplay {
    RESULT_NOWHERE,
    RESULT_POPUP,
    RESULT_BOX,
};

// Hidden in the tray or minimised (show command SW_SHOWMINIMIZED or
// SW_MINIMIZE): a pop-up, and only when something is new; else a box.
EResultDisplay DecideResultDisplay(bool hiddenInTray, UINT showCommand, int countedUpdates, int news);
