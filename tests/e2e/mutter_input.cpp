// The mutter tests' keyboard, pointer and eyes: one long-lived client of mutter's remote desktop
// D-Bus API on the session bus it is given. It opens a remote desktop session with a screen cast
// of the one monitor linked to it, prints "node N" once the cast's PipeWire stream N is there
// (screenshots are taken from it), then reads commands on standard input, one a line:
//   key CODE 1|0        an evdev key code pressed or released
//   move DX DY          the pointer moved by so many pixels
//   warp X Y            the pointer moved to a place on the monitor
//   button CODE 1|0     an evdev button code pressed or released
// and answers each with "ok" or "error: why" on standard output, so that the test knows mutter
// took it before it looks.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr const char *REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop";
constexpr const char *SCREEN_CAST = "org.gnome.Mutter.ScreenCast";
// mutter can stall for seconds while a screen cast starts on a loaded machine.
constexpr int CALL_TIMEOUT_MS = 30000;

GDBusConnection *bus = nullptr;
// Once commands are read, their errors are answers on standard output; before, complaints.
FILE *errors = stderr;

// A method call that must succeed; its reply, or null with the error printed.
GVariant *call(const char *service, const char *path, const char *interface, const char *method,
               GVariant *parameters, const GVariantType *replyType = nullptr)
{
    GError *error = nullptr;
    GVariant *reply =
        g_dbus_connection_call_sync(bus, service, path, interface, method, parameters, replyType,
                                    G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS, nullptr, &error);
    if (!reply) {
        std::fprintf(errors, "error: %s.%s: %s\n", interface, method, error->message);
        std::fflush(errors);
        g_error_free(error);
    }
    return reply;
}

std::string objectPathOf(GVariant *reply)
{
    const char *path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    std::string result = path;
    g_variant_unref(reply);
    return result;
}

guint32 streamNode = 0;

void onStreamAdded(GDBusConnection *, const char *, const char *, const char *, const char *,
                   GVariant *parameters, gpointer)
{
    g_variant_get(parameters, "(u)", &streamNode);
}

} // namespace

int main(int argc, char **argv)
{
    // The monitor's connector: mutter names its virtual monitors Meta-0, Meta-1, …
    const char *connector = argc > 1 ? argv[1] : "Meta-0";
    GError *error = nullptr;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "no session bus: %s\n", error->message);
        return 1;
    }
    // mutter takes its names on the bus a moment after it opens its Wayland socket.
    GVariant *reply = nullptr;
    const gint64 noService = g_get_monotonic_time() + CALL_TIMEOUT_MS * G_GINT64_CONSTANT(1000);
    while (!(reply = call(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop", REMOTE_DESKTOP,
                          "CreateSession", nullptr, G_VARIANT_TYPE("(o)"))) &&
           g_get_monotonic_time() < noService)
        g_usleep(100000);
    if (!reply)
        return 1;
    const std::string desktop = objectPathOf(reply);
    const std::string desktopSession = std::string(REMOTE_DESKTOP) + ".Session";

    reply = call(REMOTE_DESKTOP, desktop.c_str(), "org.freedesktop.DBus.Properties", "Get",
                 g_variant_new("(ss)", desktopSession.c_str(), "SessionId"), G_VARIANT_TYPE("(v)"));
    if (!reply)
        return 1;
    GVariant *id = nullptr;
    g_variant_get(reply, "(v)", &id);
    const std::string sessionId = g_variant_get_string(id, nullptr);
    g_variant_unref(id);
    g_variant_unref(reply);

    // The cast is linked to the remote desktop session: absolute pointer motion is given in its
    // stream's coordinates, and the cursor is drawn into its frames, where a screenshot sees it.
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "remote-desktop-session-id",
                          g_variant_new_string(sessionId.c_str()));
    reply = call(SCREEN_CAST, "/org/gnome/Mutter/ScreenCast", SCREEN_CAST, "CreateSession",
                 g_variant_new("(a{sv})", &properties), G_VARIANT_TYPE("(o)"));
    if (!reply)
        return 1;
    const std::string cast = objectPathOf(reply);

    constexpr guint32 CURSOR_EMBEDDED = 1;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "cursor-mode",
                          g_variant_new_uint32(CURSOR_EMBEDDED));
    reply = call(SCREEN_CAST, cast.c_str(), "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
                 g_variant_new("(sa{sv})", connector, &properties), G_VARIANT_TYPE("(o)"));
    if (!reply)
        return 1;
    const std::string stream = objectPathOf(reply);
    g_dbus_connection_signal_subscribe(bus, nullptr, "org.gnome.Mutter.ScreenCast.Stream",
                                       "PipeWireStreamAdded", stream.c_str(), nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, onStreamAdded, nullptr, nullptr);

    reply = call(REMOTE_DESKTOP, desktop.c_str(), desktopSession.c_str(), "Start", nullptr);
    if (!reply)
        return 1;
    g_variant_unref(reply);
    const gint64 giveUp = g_get_monotonic_time() + CALL_TIMEOUT_MS * G_GINT64_CONSTANT(1000);
    while (streamNode == 0 && g_get_monotonic_time() < giveUp)
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(10000);
    if (streamNode == 0) {
        std::fprintf(stderr, "no PipeWire stream for %s\n", connector);
        return 1;
    }
    std::printf("node %u\n", streamNode);
    std::fflush(stdout);
    errors = stdout;

    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        char command[16] = "";
        double a = 0, b = 0;
        if (std::sscanf(line, "%15s %lf %lf", command, &a, &b) != 3) {
            std::printf("error: cannot read %s", line);
            std::fflush(stdout);
            continue;
        }
        if (std::strcmp(command, "key") == 0)
            reply = call(REMOTE_DESKTOP, desktop.c_str(), desktopSession.c_str(),
                         "NotifyKeyboardKeycode",
                         g_variant_new("(ub)", static_cast<guint32>(a), b != 0));
        else if (std::strcmp(command, "move") == 0)
            reply = call(REMOTE_DESKTOP, desktop.c_str(), desktopSession.c_str(),
                         "NotifyPointerMotionRelative", g_variant_new("(dd)", a, b));
        else if (std::strcmp(command, "warp") == 0)
            reply =
                call(REMOTE_DESKTOP, desktop.c_str(), desktopSession.c_str(),
                     "NotifyPointerMotionAbsolute", g_variant_new("(sdd)", stream.c_str(), a, b));
        else if (std::strcmp(command, "button") == 0)
            reply =
                call(REMOTE_DESKTOP, desktop.c_str(), desktopSession.c_str(), "NotifyPointerButton",
                     g_variant_new("(ib)", static_cast<gint32>(a), b != 0));
        else {
            std::printf("error: no command %s\n", command);
            std::fflush(stdout);
            continue;
        }
        if (reply) {
            g_variant_unref(reply);
            std::printf("ok\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
