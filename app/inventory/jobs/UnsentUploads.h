#pragma once
// What the rating and user-data uploads could not send before the program
// ended, kept for the next start: under HKCU REG_KEY_UNSENT, the ratings as
// one binary value `Ratings` (12 bytes a change: product id, previous and
// current rating, each a little-endian 32-bit int) and the user data as one
// multi-string value `UserData` (e-mail address, then the name when there is
// one). Each is written whole in one step, so an end at any moment leaves the
// old or the new value.
#include <string>
#include <vector>

#include "inventory/model/RatingChange.h"

class CUnsentUploads {
public:
    // Where changes go among those kept already: after them, or ahead of
    // them when they were made earlier (what a cut-off upload did not send,
    // kept after the changes that waited for it).
    enum class EPlace { After, Ahead };
    // Adds to the ratings kept, in the order the next start sends them;
    // false when they could not be written.
    static bool KeepRatings(const std::vector<SRatingChange>& changes, EPlace place = EPlace::After);
    // Replaces the user data kept (only the newest form counts); nothing
    // without an e-mail address.
    static bool KeepUserData(const std::wstring& name, const std::wstring& eMail);

    // What is kept, removed from the store; empty when nothing is.
    static std::vector<SRatingChange> TakeRatings();
    // False when no user data is kept.
    static bool TakeUserData(std::wstring& name, std::wstring& eMail);
};
