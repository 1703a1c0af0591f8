#pragma once
// While the window's thread asks the registry much at once (a scan of the
// uninstall entries, a whole save of the product cache), the threads that ask
// it much in the background (the product cache's writer and its reading of
// the stamps, the history refresh) wait between their steps: under Wine every
// registry call of the process waits in one queue of the wine server, so
// their calls would hold the window's thread up as much as its own.
//
// Holds nest; a background thread never waits within a step (a key under
// way is finished first). The window's thread must not wait for such a
// thread while it holds them, except for a step under way.
class CBackgroundHold {
public:
    // Holds the background threads for the object's lifetime.
    CBackgroundHold() { Begin(); }
    ~CBackgroundHold() { End(); }
    CBackgroundHold(const CBackgroundHold&) = delete;
    CBackgroundHold& operator=(const CBackgroundHold&) = delete;

    // The same, for a hold that spans calls; each Begin has its End.
    static void Begin();
    static void End();
    // Background threads, between their steps.
    static void WaitWhileHeld();
    static bool IsHeld();
};
