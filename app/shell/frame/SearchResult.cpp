/*
 * Turns the counts at the end of a search or a news refresh into a string id with its fill-in
 * numbers, and picks where that text is shown. DecideResultText counts updates through
 * CountedUpdates, so system programs' updates count only while the filter shows them;
 * DecideResultDisplay is given its count by the caller.
 */
#include "shell/frame/SearchResult.h"

#include "res/resource.h"

int CountedUpdates(const SSearchOutcome& outcome)
{
    return outcome.showSystemPrograms ? outcome.updates + outcome.systemUpdates : outcome.updates;
}

SResultText DecideResultText(const SSearchOutcome& outcome)
{
    const int updates = CountedUpdates(outcome);
    const int news = outcome.news;
    SResultText text;
    // A news refresh, or a search where only news is new, gets news wording: updates 0 and news 3
    // give IDS_RESULT_N_NEWS with {3}; newsOnly with 5 updates and no news gives
    // IDS_RESULT_NO_NEWS, the updates left unsaid.
    if (outcome.newsOnly || (updates == 0 && news != 0)) {
        if (news == 0)
            text.stringId = IDS_RESULT_NO_NEWS;
        else if (news == 1)
            text.stringId = IDS_RESULT_1_NEWS;
        else
            text = { IDS_RESULT_N_NEWS, false, { news } };
        return text;
    }
    if (updates == 0)
        text.stringId = IDS_RESULT_NOTHING;
    else if (updates == 1 && news == 0)
        text = { IDS_RESULT_1_UPDATE, true, {} };
    else if (updates == 1 && news == 1)
        text = { IDS_RESULT_1_UPDATE_1_NEWS, true, {} };
    else if (updates == 1)
        text = { IDS_RESULT_1_UPDATE_N_NEWS, true, { news } };
    else if (news == 0)
        text = { IDS_RESULT_N_UPDATES, false, { updates } };
    else if (news == 1)
        text = { IDS_RESULT_N_UPDATES_1_NEWS, false, { updates } };
    else
        text = { IDS_RESULT_N_UPDATES_N_NEWS, false, { updates, news } };
    return text;
}

EResultDisplay DecideResultDisplay(bool hiddenInTray, UINT showCommand, int countedUpdates, int news)
{
    // Minimised with nothing new gives RESULT_NOWHERE, so no pop-up appears for an empty result.
    if (hiddenInTray || showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE)
        return countedUpdates != 0 || news != 0 ? RESULT_POPUP : RESULT_NOWHERE;
    return RESULT_BOX;
}
