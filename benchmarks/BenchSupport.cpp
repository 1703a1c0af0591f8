/*
 * Holds what the benchmarks share: printing that shows at once, the wall time of a piece of work
 * by the performance counter, and a figure's median, minimum and maximum.
 */
#include "BenchSupport.h"

#include "foundation/StrFormat.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

void Print(const std::wstring& text)
{
    std::string bytes = ToUtf8(text);
    fwrite(bytes.data(), 1, bytes.size(), stdout);
    // Flushed each time so progress shows even when the output is piped.
    fflush(stdout);
}

double Seconds(const std::function<void()>& work)
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    // Ticks over ticks per second: 3,000,000 ticks at 10,000,000 per second give 0.3 s.
    return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Index size/2 takes the upper middle: of four sorted values, the third.
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double SFigure::Median() const { return ::Median(seconds); }

// An empty figure gives 0, as its median does.
double SFigure::Min() const { return seconds.empty() ? 0.0 : *std::min_element(seconds.begin(), seconds.end()); }

double SFigure::Max() const { return seconds.empty() ? 0.0 : *std::max_element(seconds.begin(), seconds.end()); }
