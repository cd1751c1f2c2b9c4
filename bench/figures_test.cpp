// The benchmark's arithmetic: ratios stay within their round when runs are lost, a program with
// no run left prints no figure, and the instruction total is read from callgrind's own format.
#include "figures.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

constexpr std::nullopt_t LOST = std::nullopt;

TEST(RatiosWithinRounds, PairOnlyTheRunsOfOneRound)
{
    struct Case {
        const char *name;
        PerRound numerator, denominator;
        std::vector<double> ratios;
    };
    const Case cases[] = {
        {"every run kept", {2.0, 3.0, 8.0}, {1.0, 2.0, 4.0}, {2.0, 1.5, 2.0}},
        // Paired by position among the kept runs, round 3's 8 would meet round 2's 3.
        {"a numerator run lost", {2.0, LOST, 8.0}, {1.0, 3.0, 4.0}, {2.0, 2.0}},
        {"a denominator run lost", {2.0, 3.0, 8.0}, {LOST, 2.0, 4.0}, {1.5, 2.0}},
        {"runs lost in different rounds", {LOST, 3.0, 8.0}, {1.0, 2.0, LOST}, {1.5}},
        {"every round lost on one side", {2.0, 3.0}, {LOST, LOST}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ratiosWithinRounds(c.numerator, c.denominator), c.ratios) << c.name;
}

TEST(Summary, GivesMedianAndSpreadOrADashWithoutFigures)
{
    struct Case {
        std::vector<double> figures;
        const char *text;
    };
    const Case cases[] = {
        {{3.0, 1.0, 2.0}, "2.0 (1.0 – 3.0)"},
        {{4.0, 1.0, 2.0, 3.0}, "2.5 (1.0 – 4.0)"},
        {{5.0}, "5.0 (5.0 – 5.0)"},
        {{}, "–"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(summary(c.figures, "%.1f"), c.text);
    EXPECT_EQ(kept({1.0, LOST, 3.0}), (std::vector<double>{1.0, 3.0}));
}

TEST(CallgrindTotal, ReadsTheInstructionsOfTheWholeRun)
{
    // The head and tail of a callgrind output file as valgrind 3.19 writes it, cut short.
    const char *output = "# callgrind format\n"
                         "version: 1\n"
                         "creator: callgrind-3.19.0\n"
                         "pid: 4242\n"
                         "cmd:  ./bench_reference\n"
                         "positions: line\n"
                         "events: Ir\n"
                         "summary: 1268694400\n"
                         "\n"
                         "fl=(1) ???\n"
                         "fn=(1) 0x0000000000001c40\n"
                         "0 17\n"
                         "\n"
                         "totals: 1268694400\n";
    EXPECT_EQ(callgrindTotal(output), 1268694400);
    // Instructions come first where more events are collected.
    EXPECT_EQ(callgrindTotal("events: Ir Dr Dw\ntotals: 900 300 200\n"), 900);
    EXPECT_EQ(callgrindTotal("events: Ir\nsummary: 750\n"), 750);
    EXPECT_EQ(callgrindTotal("==4242== Callgrind, a call-graph generating cache profiler\n"), -1);
    EXPECT_EQ(callgrindTotal(""), -1);
}

} // namespace
