// The one ladder from what a step showed to its outcome, and the line each outcome writes.
#include "walk_results.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace e2e
{

namespace
{

// Tabs and newlines would break the TSV's columns and rows, so each becomes a space.
std::string oneLine(std::string text)
{
    for (char &c : text)
        if (c == '\t' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

WalkResults::WalkResults(const std::string &folder, int column, const std::string &id,
                         const std::string &name, const std::string &sdl)
{
    std::filesystem::create_directories(folder);
    char fileName[64];
    // Column 10 with id "cage" gives "/10-cage.tsv"; a longer name is cut to fit 64 bytes.
    std::snprintf(fileName, sizeof fileName, "/%02d-%s.tsv", column, id.c_str());
    file_.open(folder + fileName);
    file_ << "wm\t" << name << "\nsdl\t" << sdl << std::endl;
}

void WalkResults::step(int number, const std::string &label, Seen seen, const std::string &problem,
                       const std::string &what, const Held *held)
{
    const std::string step = "step " + std::to_string(number) + " (" + label + ")";
    // Wrong fails whatever the row holds; a known fault's reason is added so the message tells the
    // extra wrongness from the expected fault.
    if (seen == Seen::Wrong) {
        if (held && held->hold == Hold::KnownFault)
            ADD_FAILURE() << step << " is wrong beyond its known fault (" << held->reason
                          << "): " << problem << "; seen: " << what;
        else
            ADD_FAILURE() << step << ": " << problem << "; seen: " << what;
        line(number, label, FAIL, problem, what);
    } else if (!held) {
        line(number, label, PASS, "", what);
    } else if (held->hold == Hold::ByDesign) {
        if (seen == Seen::RowsLook) {
            line(number, label, BY_DESIGN, held->reason, what);
        } else {
            ADD_FAILURE() << step << " shows the walk's own look, where the compositor's by design "
                          << "was expected: " << held->reason;
            line(number, label, FAIL, held->reason, what);
        }
    } else if (seen == Seen::RowsLook) {
        line(number, label, KNOWN, held->reason, what);
    } else if (held->atTimes) {
        // A race that did not strike this time: the same outcome in the table.
        line(number, label, KNOWN, held->reason, what + " (right this time)");
    } else {
        // A known fault that is always expected and did not show fails, so its row must be taken
        // out of the table.
        ADD_FAILURE() << step << " is right, where a known fault was expected: " << held->reason;
        line(number, label, UNEXPECTED_PASS, held->reason, what);
    }
}

void WalkResults::notReached(int number, const std::string &label)
{
    ADD_FAILURE() << "step " << number << " (" << label << "): the program had ended";
    line(number, label, NOT_REACHED, "the program had ended", "");
}

void WalkResults::leftOut(int number, const std::string &label, const std::string &why)
{
    // Leaving a step out is a lane's choice, so no failure is reported.
    line(number, label, LEFT_OUT, why, "");
}

void WalkResults::line(int number, const std::string &label, const char *outcome,
                       const std::string &note, const std::string &what)
{
    file_ << number << '\t' << label << '\t' << outcome << '\t' << oneLine(note) << '\t'
          << oneLine(what) << std::endl;
}

} // namespace e2e
