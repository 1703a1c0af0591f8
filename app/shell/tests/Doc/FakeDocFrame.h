/*
 * Implements IDocFrame for document tests without a real window. Each call the document makes is
 * counted or recorded in a public field, and each query answers from a public field that a test
 * sets beforehand.
 */
#pragma once
// The main frame as the document sees it, recording what the document asks.
#include <string>
#include <vector>

#include "shell/doc/DocFrame.h"

// One recorded QueueRating call. operator== lets a test compare the recorded vector with an
// expected one in a single check.
struct SQueuedRating {
    unsigned productId;
    int previous;
    int rating;
    bool operator==(const SQueuedRating& other) const
    {
        return productId == other.productId && previous == other.previous && rating == other.rating;
    }
};

class CFakeDocFrame : public IDocFrame {
public:
    HWND GetJobWindow() const override { return m_window; }
    void StartBusy() override { ++m_busyStarts; }
    void QueueRating(unsigned productId, int previous, int rating) override
    {
        m_ratings.push_back({ productId, previous, rating });
    }
    bool IsStartPageShown() const override { return m_startPageShown; }
    void ShowStartPage() override { ++m_startPageShows; }
    std::wstring GetLanguageCode() const override { return m_language; }

    HWND m_window = nullptr;
    std::wstring m_language = L"en";
    bool m_startPageShown = false;
    int m_busyStarts = 0;
    int m_startPageShows = 0;
    std::vector<SQueuedRating> m_ratings;
};
