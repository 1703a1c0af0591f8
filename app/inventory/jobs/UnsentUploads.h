#pragma once
// What the rating and user-data uploads have not brought to the service yet,
// kept across starts: under HKCU REG_KEY_UNSENT, the ratings as one binary
// value `Ratings` (12 bytes a change: product id, previous and current
// rating, each a little-endian 32-bit int) and the user data as one
// multi-string value `UserData` (e-mail address, then the name when there is
// one). Each is written whole in one step, so an end at any moment leaves the
// old or the new value.
//
// A change is kept from the moment it is made until the service has taken
// it or refused it: an upload reads what is kept and drops each change once
// the service has answered for it, so an upload that fails, or a process that
// ends, leaves the rest for the next try. At most kMaxRatings changes are
// kept; beyond that the oldest go, with a log line.
//
// What is read is checked: a value of another type or size, a change of no
// product or with a rating outside 0 to 5, or a form without an e-mail
// address is not what this program wrote; the whole value is deleted with a
// log line and nothing of it is sent.
//
// The calls may come from any thread; each read and change of a value is
// whole within the process.
#include <string>
#include <vector>

#include "inventory/model/RatingChange.h"

class CUnsentUploads {
public:
    static constexpr size_t kMaxRatings = 1000;
    // The longest e-mail address and name kept.
    static constexpr size_t kMaxFormText = 1024;

    // Where changes go among those kept already: after them, or ahead of
    // them when they were made earlier.
    enum class EPlace { After, Ahead };
    // Adds to the ratings kept, in the order they are to be sent; a change
    // that could never have been made (see above) is left out with a log
    // line. False when they could not be written.
    static bool KeepRatings(const std::vector<SRatingChange>& changes, EPlace place = EPlace::After);
    // Replaces the user data kept (only the newest form counts); nothing
    // without an e-mail address.
    static bool KeepUserData(const std::wstring& name, const std::wstring& eMail);

    // What is kept, oldest first; it stays kept. Empty when nothing is, or
    // when what was there was damaged (and is now deleted).
    static std::vector<SRatingChange> ReadRatings();
    // False when no user data is kept, or when it was damaged (and is now deleted).
    static bool ReadUserData(std::wstring& name, std::wstring& eMail);

    // The service has answered for this change: the oldest kept change equal
    // to it leaves the store. False when it could not be written.
    static bool DropRating(const SRatingChange& change);
    // The service has answered for this form: it leaves the store, unless a
    // newer form has taken its place.
    static bool DropUserData(const std::wstring& name, const std::wstring& eMail);

    // Whether a change can be kept: a product and ratings from 0 to 5.
    static bool IsPlausible(const SRatingChange& change);
};
