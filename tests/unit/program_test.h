// What the unit tests share: a program started on a fresh stand-in for SDL, values that print
// as values when a test fails, events with names for tables of cases, and the calls of a frame.
#pragma once

#include "app_state.h"
#include "event_loop.h"
#include "sdl_stand_in.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Whole rectangles compare and print as their four fields.
inline bool operator==(const SDL_Rect &a, const SDL_Rect &b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

inline void PrintTo(const SDL_Rect &r, std::ostream *out)
{
    *out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

inline const char *modeName(WindowMode mode)
{
    switch (mode) {
    case WindowMode::Windowed:
        return "Windowed";
    case WindowMode::Maximized:
        return "Maximized";
    case WindowMode::DesktopFullscreen:
        return "DesktopFullscreen";
    case WindowMode::ExclusiveFullscreen:
        return "ExclusiveFullscreen";
    }
    return "an unknown mode";
}

inline void PrintTo(WindowMode mode, std::ostream *out)
{
    *out << modeName(mode);
}

// A fresh stand-in, and the program's state as it is before start-up.
inline void resetProgram()
{
    standIn::reset();
    appState = AppState{};
}

// An event with a name, for tables of cases; the name names the test.
struct NamedEvent {
    const char *name;
    SDL_Event event;
};

inline std::ostream &operator<<(std::ostream &out, const NamedEvent &e)
{
    return out << e.name;
}

// Names each test of a table after its case's name field.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return info.param.name;
    }
};

// The calls of one frame that shows the canvas in the rectangle, in their order.
inline std::vector<std::string> frameCalls(const SDL_Rect &contentRect)
{
    return {"SDL_SetRenderTarget(renderer, canvas)",
            "SDL_SetRenderDrawColor(renderer, 100, 100, 100, 255)",
            "SDL_RenderClear(renderer)",
            "SDL_SetRenderTarget(renderer, NULL)",
            "SDL_SetRenderDrawColor(renderer, 32, 32, 32, 255)",
            "SDL_RenderClear(renderer)",
            "SDL_RenderCopy(renderer, canvas, NULL, " + ::testing::PrintToString(contentRect) + ")",
            "SDL_RenderPresent(renderer)"};
}

// The lines of a record as a death test sees them on standard error.
inline std::string asText(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// The fixture most unit tests start from: a program that has started up on a fresh stand-in,
// with the start-up calls cleared from the record.
class StartedProgram : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        resetProgram();
        startUp();
        standIn::clearCalls();
    }

    // Polls one event, as the loop does, and dispatches it; SDL has held the size it reports
    // since it queued it.
    static void deliver(const SDL_Event &event)
    {
        standIn::holdSizeOf(event);
        appState.polledEvent = event;
        dispatchEvent();
    }
};
