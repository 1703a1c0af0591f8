#pragma once
// Which commands the ribbon enables for the selected program: a bit mask of
// its commands and links.
class CSoftwareItem;

enum ESelectedAction {
    ACTION_UNINSTALL = 1,
    ACTION_INFO = 2,
    ACTION_NEWS = 4,
    ACTION_DOWNLOAD = 8,
    ACTION_PURCHASE = 16,
    ACTION_MODIFY = 32,
    ACTION_REPAIR = 64,
    ACTION_DIRECT_DOWNLOAD = 128,
};

// 0 for no program.
int GetSelectedActionsOf(const CSoftwareItem* item);
