// Tab confines the mouse pointer to the canvas and frees it; the confining rectangle follows
// every size change of the window. SDL copies the rectangle, so each change must be handed on;
// it takes it in window units, which is why the pointer has a rectangle of its own.
#include "mouse_confinement.h"

#include "app_state.h"

void toggleMouseConfinement()
{
    if (!appState.mouseConfined) {
        SDL_SetWindowMouseRect(appState.mainWindow, &appState.confinementRect);
        SDL_SetWindowGrab(appState.mainWindow, SDL_TRUE);
        appState.mouseConfined = true;
    } else {
        SDL_SetWindowMouseRect(appState.mainWindow, nullptr);
        SDL_SetWindowGrab(appState.mainWindow, SDL_FALSE);
        appState.mouseConfined = false;
    }
}

// Called right after the content rectangle is recomputed for a new window size.
void refreshMouseConfinement()
{
    if (appState.mouseConfined)
        SDL_SetWindowMouseRect(appState.mainWindow, &appState.confinementRect);
}

// Before the window is destroyed: SDL 2.26 on X11 frees a confined window's data and then tears
// its pointer barriers down through it. Freed first, the pointer has no barriers to tear down.
void releaseMouseConfinement()
{
    if (appState.mouseConfined)
        toggleMouseConfinement();
}
