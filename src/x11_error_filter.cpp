// Which X errors the program carries on from. SDL's display mode switch fails with an error of a
// RandR request where RandR refuses the mode, and Xlib's default handler would end the program:
// SDL reports it as a failed call instead. SDL 3's questions about a window manager's frame that
// is already gone, and SDL's hold of the pointer in a canvas partly off the screen, raise errors
// about nothing of the program's own. Every other error goes to the handler there was before.
#include "x11_error_filter.h"

#include <X11/Xproto.h>
#include <X11/extensions/xfixeswire.h>

// An Xlib error handler is handed nothing of the program's: what it needs is kept here.
static int randrMajorOpcode = -1;
static int xfixesMajorOpcode = -1, xfixesFirstError = -1;
static XErrorHandler handlerBefore = nullptr;

// SDL 3 (under sdl2-compat) answers each configure event by asking for the window's parent, the
// window manager's frame, and where that stands; the window manager may have destroyed the frame
// in between (it does as the program ends). That BadWindow says nothing about the program's own
// window.
bool x11ErrorIsAFrameGone(int requestCode, int errorCode)
{
    return errorCode == BadWindow &&
           (requestCode == X_QueryTree || requestCode == X_TranslateCoords);
}

// SDL holds the pointer in the canvas with four pointer barriers along the canvas's edges, each
// as long as the display. The X server refuses a barrier across the screen's left or top edge
// (BadValue): that of a canvas edge past it, in a window the user has dragged partly off the
// screen. There the screen's own edge holds the pointer. SDL later destroys the barrier it
// believes it made, which the server does not know (XFixes' BadBarrier).
bool x11ErrorIsABarrierPastTheScreen(int minorCode, int errorCode, int firstError)
{
    return (minorCode == X_XFixesCreatePointerBarrier && errorCode == BadValue) ||
           (minorCode == X_XFixesDestroyPointerBarrier && errorCode == firstError + BadBarrier);
}

static int passOverHarmlessErrors(Display *display, XErrorEvent *error)
{
    if (error->request_code == randrMajorOpcode ||
        x11ErrorIsAFrameGone(error->request_code, error->error_code) ||
        (error->request_code == xfixesMajorOpcode &&
         x11ErrorIsABarrierPastTheScreen(error->minor_code, error->error_code, xfixesFirstError)))
        return 0;
    return handlerBefore ? handlerBefore(display, error) : 0;
}

void filterX11Errors(Display *display)
{
    int firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display, "RANDR", &randrMajorOpcode, &firstEvent, &firstError))
        return;
    if (!XQueryExtension(display, "XFIXES", &xfixesMajorOpcode, &firstEvent, &xfixesFirstError))
        xfixesMajorOpcode = -1;
    handlerBefore = XSetErrorHandler(passOverHarmlessErrors);
}
