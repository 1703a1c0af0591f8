#pragma once
// One rating change of the user, waiting to be uploaded.

struct SRatingChange {
    int m_nProductId = 0;
    int m_nPreviousRating = 0;
    int m_nCurrentRating = 0;
};
