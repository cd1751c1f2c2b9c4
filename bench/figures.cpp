// The benchmark's arithmetic, kept apart from the sessions so that it can be checked alone.
#include "figures.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

std::vector<double> ratiosWithinRounds(const PerRound &numerator, const PerRound &denominator)
{
    std::vector<double> ratios;
    // Pairs by round index and stops at the shorter vector, so extra rounds on either side give no
    // ratio; {2, lost, 8} over {1, 3, 4} gives {2, 2}.
    for (size_t round = 0; round < std::min(numerator.size(), denominator.size()); ++round)
        if (numerator[round] && denominator[round])
            ratios.push_back(*numerator[round] / *denominator[round]);
    return ratios;
}

std::vector<double> kept(const PerRound &figures)
{
    std::vector<double> values;
    for (const std::optional<double> &figure : figures)
        if (figure)
            values.push_back(*figure);
    return values;
}

static double median(std::vector<double> v)
{
    // Sorting a by-value copy keeps the caller's order; summary ensures it is never empty.
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // Odd sizes take the middle element, even ones average the two middles: {1, 2, 3, 4} gives (2
    // + 3) / 2 = 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string summary(const std::vector<double> &figures, const char *format)
{
    if (figures.empty())
        return "–";
    char text[128];
    // One format per value, so "%.1f" becomes "%.1f (%.1f – %.1f)" for median, min and max; longer
    // text is cut at 127 characters.
    const std::string f = std::string(format) + " (" + format + " – " + format + ")";
    std::snprintf(text, sizeof text, f.c_str(), median(figures),
                  *std::min_element(figures.begin(), figures.end()),
                  *std::max_element(figures.begin(), figures.end()));
    return text;
}

long long callgrindTotal(const std::string &output)
{
    long long totals = -1, summaryLine = -1;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // The first event is Ir, the instructions; further events may follow on the line.
        long long value = 0;
        if (std::sscanf(line.c_str(), "totals: %lld", &value) == 1)
            totals = value;
        else if (std::sscanf(line.c_str(), "summary: %lld", &value) == 1)
            summaryLine = value;
    }
    // A totals line wins over a summary line wherever each appears.
    return totals >= 0 ? totals : summaryLine;
}
