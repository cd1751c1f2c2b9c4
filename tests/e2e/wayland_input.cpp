// The Wayland tests' hands: one long-lived client with one virtual keyboard (a real US keymap)
// and one virtual pointer, or KWin's fake input where the compositor offers only that, reading
// commands from standard input, one a line:
//   press KEYSYM | release KEYSYM     a key by its keysym name ("a", "Escape", "Control_L")
//   move DX DY                        relative pointer motion, as a mouse moves
//   warp X Y WIDTH HEIGHT             the pointer to X, Y of a layout WIDTH × HEIGHT
// (KWin's fake input takes WIDTH and HEIGHT as given: X and Y are its global coordinates.)
// Each command has reached the compositor before the next line is read; on KWin's fake input,
// "done" on standard output then says so. A keyboard created per
// key, as some tools do, loses keys and leaves clients focused without a keymap.
#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace
{

struct Globals {
    wl_seat *seat = nullptr;
    zwp_virtual_keyboard_manager_v1 *keyboards = nullptr;
    zwlr_virtual_pointer_manager_v1 *pointers = nullptr;
    org_kde_kwin_fake_input *fakeInput = nullptr;
};

void announce(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    Globals &globals = *static_cast<Globals *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals.seat)
        globals.seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        globals.keyboards = static_cast<zwp_virtual_keyboard_manager_v1 *>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals.pointers = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        globals.fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void withdraw(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener = {announce, withdraw};

uint32_t milliseconds()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The compositor maps the keymap from a file descriptor.
bool sendKeymap(zwp_virtual_keyboard_v1 *keyboard, xkb_keymap *keymap)
{
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        return false;
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
    std::free(text);
    if (written)
        zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       static_cast<uint32_t>(size));
    if (fd >= 0)
        close(fd);
    return written;
}

// The first key whose unshifted level gives the keysym.
xkb_keycode_t keycodeFor(xkb_keymap *keymap, const std::string &name)
{
    const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (wanted == XKB_KEY_NoSymbol)
        return XKB_KEYCODE_INVALID;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap);
         code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t *symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &symbols);
        for (int i = 0; i < count; ++i)
            if (symbols[i] == wanted)
                return code;
    }
    return XKB_KEYCODE_INVALID;
}

// KWin's fake input: keys by the kernel's codes, no keymap and no modifier state of its own;
// the pointer by relative motion or to a place in KWin's global coordinates.
int runFakeInput(wl_display *display, org_kde_kwin_fake_input *fakeInput, xkb_keymap *keymap)
{
    org_kde_kwin_fake_input_authenticate(fakeInput, "window-modes-demo tests",
                                         "drives the program under test");
    wl_display_roundtrip(display);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "press" || command == "release") {
            std::string name;
            words >> name;
            const xkb_keycode_t code = keycodeFor(keymap, name);
            if (code == XKB_KEYCODE_INVALID) {
                std::fprintf(stderr, "wayland_input: no key for %s\n", name.c_str());
                return 1;
            }
            org_kde_kwin_fake_input_keyboard_key(fakeInput, code - 8,
                                                 command == "press"
                                                     ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                     : WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (command == "move") {
            double dx = 0, dy = 0;
            words >> dx >> dy;
            org_kde_kwin_fake_input_pointer_motion(fakeInput, wl_fixed_from_double(dx),
                                                   wl_fixed_from_double(dy));
        } else if (command == "warp") {
            double x = 0, y = 0;
            words >> x >> y;
            org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        } else {
            std::fprintf(stderr, "wayland_input: unknown command %s\n", line.c_str());
            return 1;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "wayland_input: the compositor went away\n");
            return 1;
        }
        // KWin takes fake input in its own time: the line tells the test it has it.
        std::puts("done");
        std::fflush(stdout);
    }
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_display_disconnect(display);
    return 0;
}

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland_input: cannot connect to the compositor\n");
        return 1;
    }
    Globals globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    const bool virtualDevices = globals.seat && globals.keyboards && globals.pointers;
    if (!virtualDevices && !globals.fakeInput) {
        std::fprintf(stderr, "wayland_input: the compositor offers no virtual keyboard or "
                             "virtual pointer\n");
        return 1;
    }

    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names us = {"evdev", "pc105", "us", "", ""};
    xkb_keymap *keymap =
        context ? xkb_keymap_new_from_names(context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    if (!keymap) {
        std::fprintf(stderr, "wayland_input: cannot compile a US keymap\n");
        return 1;
    }
    if (!virtualDevices)
        return runFakeInput(display, globals.fakeInput, keymap);
    xkb_state *state = xkb_state_new(keymap);
    zwp_virtual_keyboard_v1 *keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat);
    if (!sendKeymap(keyboard, keymap)) {
        std::fprintf(stderr, "wayland_input: cannot hand the keymap over\n");
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
    wl_display_roundtrip(display);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "press" || command == "release") {
            std::string name;
            words >> name;
            const xkb_keycode_t code = keycodeFor(keymap, name);
            if (code == XKB_KEYCODE_INVALID) {
                std::fprintf(stderr, "wayland_input: no key for %s\n", name.c_str());
                return 1;
            }
            const bool down = command == "press";
            // Wayland's key codes are the kernel's: XKB's less 8.
            zwp_virtual_keyboard_v1_key(keyboard, milliseconds(), code - 8,
                                        down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                             : WL_KEYBOARD_KEY_STATE_RELEASED);
            // The compositor takes the modifier state from the client, as a keyboard's driver
            // would report it.
            xkb_state_update_key(state, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
            zwp_virtual_keyboard_v1_modifiers(
                keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
        } else if (command == "move") {
            double dx = 0, dy = 0;
            words >> dx >> dy;
            zwlr_virtual_pointer_v1_motion(pointer, milliseconds(), wl_fixed_from_double(dx),
                                           wl_fixed_from_double(dy));
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (command == "warp") {
            uint32_t x = 0, y = 0, width = 0, height = 0;
            words >> x >> y >> width >> height;
            zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), x, y, width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else {
            std::fprintf(stderr, "wayland_input: unknown command %s\n", line.c_str());
            return 1;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "wayland_input: the compositor went away\n");
            return 1;
        }
    }

    zwlr_virtual_pointer_v1_destroy(pointer);
    zwp_virtual_keyboard_v1_destroy(keyboard);
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    wl_display_disconnect(display);
}
