// A walk's results, as every lane that writes the compatibility matrix keeps them: each step's
// outcome, decided one way for all lanes from what the step showed and the row of the lane's
// table that holds it (a known fault, or a compositor's way by design), written to the lane's
// file, from which scripts/compatibility-matrix renders docs/compatibility.md, and reported to
// Google Test where the step fails.
#pragma once

#include <fstream>
#include <string>

namespace e2e
{

// A step's outcome, as the results files name it.
constexpr const char *PASS = "pass", *BY_DESIGN = "by-design", *KNOWN = "known",
                     *UNEXPECTED_PASS = "unexpected-pass", *FAIL = "fail",
                     *NOT_REACHED = "not-reached", *LEFT_OUT = "left-out";

// What a step showed: the walk's own look, the look its row names, or something else.
enum class Seen { Right, RowsLook, Wrong };

// What a row of a lane's table holds a step to, in place of the walk's own look.
enum class Hold {
    KnownFault, // a fault of SDL's or the compositor's: the day the walk's own look shows, it fails
    ByDesign    // the compositor's way: its look is the right one there
};

// A step's row: what it holds, whether its look shows only at times (a race: the walk's own look
// or the row's, the step is known either way), and why.
struct Held {
    Hold hold;
    bool atTimes;
    const char *reason;
};

// One lane's file, folder/NN-id.tsv (NN its column), headed by the column's name and the SDL the
// program really loaded; then a line per step: its number, label, outcome, note (why, empty for
// a pass) and what was seen.
class WalkResults
{
  public:
    WalkResults(const std::string &folder, int column, const std::string &id,
                const std::string &name, const std::string &sdl);
    // The step's outcome from what it showed (problem: why, where Seen::Wrong) and its row
    // (none: nullptr).
    void step(int number, const std::string &label, Seen seen, const std::string &problem,
              const std::string &what, const Held *held);
    // A step the walk did not come to, the program having ended before it.
    void notReached(int number, const std::string &label);
    // A step the lane leaves out, as meaningless on its compositor: why.
    void leftOut(int number, const std::string &label, const std::string &why);

  private:
    void line(int number, const std::string &label, const char *outcome, const std::string &note,
              const std::string &what);

    std::ofstream file_;
};

} // namespace e2e
