// Which X errors the program carries on from: SDL takes any X error its own handler does not
// expect as fatal, and some come of what SDL itself asks, harmlessly.
#pragma once

#include <X11/Xlib.h>

// Whether an X error is SDL asking after the window manager's frame when that is already gone
// (Xlib's request and error codes).
bool x11ErrorIsAFrameGone(int requestCode, int errorCode);
// Whether an error of an XFixes request (its minor code; XFixes' errors are numbered from its
// first) is about a pointer barrier of SDL's hold past the screen's edge.
bool x11ErrorIsABarrierPastTheScreen(int minorCode, int errorCode, int firstError);

// Puts the program's handler in front of the one there was (SDL's), on a server with RandR.
void filterX11Errors(Display *display);
