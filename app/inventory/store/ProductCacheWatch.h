#pragma once
// Whether anything under the product cache's key changed since the last
// whole save began. A change deep inside an entry (a link's value) leaves
// every key above it with its old last-write time, so without this watch
// each save would read the stamp of every key of every entry to notice what
// others (the user, a cleaner, another instance) did to the cache.
//
// Used on the thread that saves (the main window's). The program's own
// writes count as changes too: the save after one compares the stamps again,
// with those that CProductCacheStamps read after the change on a thread of
// its own. While no such reading is current, a save leaves the records that
// it need not write through for a later save to compare.
#include <memory>

struct SStampReading;

class CProductCacheWatch {
public:
    // A whole save begins: true when nothing under the cache changed since
    // the previous one began. The watch is armed again for the next save.
    static bool BeginSave();
    // Whether the save under way may trust the records' stamps unread: only
    // those taken or compared since the last save that began after a change
    // (SStoredProduct::checkedAt == ChangesSeen()); an older record may
    // predate that change, which no later save is told of again.
    static bool SaveIsQuiet();
    // How many saves began after a change; any thread.
    static unsigned long ChangesSeen();
    // The stamps read after the last change under the cache, when they were
    // current as the save under way began; null otherwise.
    static const SStampReading* SaveReading();
    // A whole save is under way.
    static bool InSave();
    // What the save under way (or the last one) did with the records it did
    // not trust: compared with the reading, read from their keys, left.
    struct SSaveFigures {
        unsigned fromReading = 0;
        unsigned read = 0;
        unsigned left = 0;
    };
    static SSaveFigures& Figures();
    static void EndSave();
    // The cache is about to be read (by a job on another thread): a change
    // from now on makes the next save compare, so that the first save after
    // a start need not.
    static void BeforeRead();
};
