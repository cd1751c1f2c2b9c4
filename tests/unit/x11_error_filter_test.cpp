// Which X errors the program carries on from, and which go on to SDL's handler.
// Google Test first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "x11_error_filter.h"

#include "program_test.h"

#include <X11/Xproto.h>
#include <X11/extensions/xfixeswire.h>

namespace
{

// SDL 3 asks for the frame's place after the window manager may have destroyed it; any other
// error still goes on to SDL's handler.
struct ErrorCase {
    const char *name;
    int requestCode, errorCode;
    bool passedOver;
};

std::ostream &operator<<(std::ostream &out, const ErrorCase &c)
{
    return out << c.name << " (request " << c.requestCode << ", error " << c.errorCode << ")";
}

const ErrorCase errorCases[] = {
    {"FrameGoneWhileTranslating", X_TranslateCoords, BadWindow, true},
    {"FrameGoneWhileQueryingTheTree", X_QueryTree, BadWindow, true},
    {"OtherErrorWhileTranslating", X_TranslateCoords, BadMatch, false},
    {"WindowGoneWhileConfiguring", X_ConfigureWindow, BadWindow, false},
    {"WindowGoneWhileMapping", X_MapWindow, BadWindow, false},
};

class FrameGoneError : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(FrameGoneError, IsPassedOverOnlyForSdlsQuestionsAboutTheFrame)
{
    const ErrorCase &c = GetParam();
    EXPECT_EQ(x11ErrorIsAFrameGone(c.requestCode, c.errorCode), c.passedOver);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameGoneError, ::testing::ValuesIn(errorCases), CaseName());

// XFixes requests by their minor codes, and its errors numbered from its first as the server
// gives it (Xorg's here).
constexpr int XFIXES_FIRST_ERROR = 140;

const ErrorCase barrierErrorCases[] = {
    {"BarrierPastTheScreensEdge", X_XFixesCreatePointerBarrier, BadValue, true},
    {"DestroyingTheBarrierNeverMade", X_XFixesDestroyPointerBarrier,
     XFIXES_FIRST_ERROR + BadBarrier, true},
    {"NoRoomForABarrier", X_XFixesCreatePointerBarrier, BadAlloc, false},
    {"BarrierOnAWindowGone", X_XFixesCreatePointerBarrier, BadWindow, false},
    {"RegionUnknownWhileDestroying", X_XFixesDestroyPointerBarrier, XFIXES_FIRST_ERROR + BadRegion,
     false},
    {"OtherRequestOutOfRange", X_XFixesSetCursorName, BadValue, false},
};

class BarrierPastTheScreenError : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(BarrierPastTheScreenError, IsPassedOverOnlyForTheHoldsBarriers)
{
    const ErrorCase &c = GetParam();
    EXPECT_EQ(x11ErrorIsABarrierPastTheScreen(c.requestCode, c.errorCode, XFIXES_FIRST_ERROR),
              c.passedOver);
}

INSTANTIATE_TEST_SUITE_P(Cases, BarrierPastTheScreenError, ::testing::ValuesIn(barrierErrorCases),
                         CaseName());

} // namespace
