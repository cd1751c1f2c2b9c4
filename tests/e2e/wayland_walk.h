// The walk every Wayland compositor's lane takes, the same steps in the same order under the same
// labels, and the results file each lane writes, one line per step, from which
// scripts/compatibility-matrix renders the Wayland tables of docs/compatibility.md.
#pragma once

#include "build_paths.h"
#include "sdl_display_modes.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace e2e
{

// The steps, numbered from 1, and what each wants:
//  1 start       a normal window 800 × 600 (desktop units), the canvas letterboxed, bars dark
//  2 minimum     the compositor's resize below 400 × 225 gives 400 × 225 (then back to 800 × 600)
//  3 A           800 × 450
//  4 M           maximized, filling the work area
//  5 W           a normal window 800 × 600
//  6 F           covers the output, letterboxed
//  7 E           covers the output, letterboxed, 16:9 on the screen
//  8 Page Down   covers the output, the canvas 16:9 on the screen within a pixel, centred
//  9 Page Up     the same
// 10 W           a normal window 800 × 600
// 11 Tab         the pointer pushed past each side is held at the canvas's edge
// 12 Tab again   the pointer free again
// 13 Escape      the program exits with status 0
constexpr const char *WAYLAND_WALK[] = {"start", "minimum",   "A",         "M",       "W",
                                        "F",     "E",         "Page Down", "Page Up", "W",
                                        "Tab",   "Tab again", "Escape"};
constexpr int WAYLAND_WALK_STEPS = sizeof WAYLAND_WALK / sizeof WAYLAND_WALK[0];
constexpr int PAGE_DOWN = 8;

// A step's outcome, as the X11 lane writes it.
constexpr const char *PASS = "pass", *BY_DESIGN = "by-design", *KNOWN = "known",
                     *UNEXPECTED_PASS = "unexpected-pass", *FAIL = "fail",
                     *NOT_REACHED = "not-reached";

// One lane's file: NN-id.tsv, NN the compositor's column (01 sway, 02 mutter, 03 KWin, 04
// weston), headed by the compositor as the column shows it and the SDL the program really
// loaded; then per step its number, label, outcome, note (why, empty for a pass) and what was
// seen.
class WalkResults
{
  public:
    WalkResults(int column, const std::string &id)
    {
        std::filesystem::create_directories(WAYLAND_RESULTS_DIR);
        char name[64];
        std::snprintf(name, sizeof name, "/%02d-%s.tsv", column, id.c_str());
        file_.open(std::string(WAYLAND_RESULTS_DIR) + name);
    }
    void header(const std::string &compositor, const std::string &sdl)
    {
        file_ << "wm\t" << compositor << "\nsdl\t" << sdl << std::endl;
    }
    void step(int number, const char *outcome, const std::string &note, const std::string &seen)
    {
        file_ << number << '\t' << WAYLAND_WALK[number - 1] << '\t' << outcome << '\t'
              << oneLine(note) << '\t' << oneLine(seen) << std::endl;
    }

  private:
    static std::string oneLine(std::string text)
    {
        for (char &c : text)
            if (c == '\t' || c == '\n')
                c = ' ';
        return text;
    }
    std::ofstream file_;
};

} // namespace e2e
