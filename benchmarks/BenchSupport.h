#pragma once
// What the benchmark programs share: printing figures as they come, timing a
// piece of work, and the figures of repeated rounds.
#include <functional>
#include <string>
#include <vector>

// Writes the text as UTF-8 to standard output at once, so that progress shows.
void Print(const std::wstring& text);

// The wall time of the work in seconds.
double Seconds(const std::function<void()>& work);

// The middle value (the upper one of an even count); 0 for none.
double Median(std::vector<double> values);

// The times of one measurement over the rounds.
struct SFigure {
    const wchar_t* label;
    std::vector<double> seconds;

    double Median() const;
    double Min() const;
    double Max() const;
};
