// The benchmark's arithmetic: ratios paired within a round, medians with their spread, and the
// instruction total in a callgrind output file.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One figure per round, in round order; empty where that round's run was lost.
using PerRound = std::vector<std::optional<double>>;

// numerator / denominator of each round where both runs were kept: a lost run drops its own
// round's ratio and moves no other round's pair.
std::vector<double> ratiosWithinRounds(const PerRound &numerator, const PerRound &denominator);

// The figures of the runs that were kept.
std::vector<double> kept(const PerRound &figures);

// "median (min – max)" in the given printf format, or "–" where there is no figure.
std::string summary(const std::vector<double> &figures, const char *format);

// The instructions callgrind counted, from its output's "totals:" line (its "summary:" line
// where there is none); -1 when the output holds neither.
long long callgrindTotal(const std::string &output);
