// Keys reach the program only once its window holds the focus as the window manager has it. A
// window manager that marks the focused window in the window's state (i3) gives the focus first
// and the mark a moment later; SDL reads the window's flags again when the mark comes, so a key
// pressed in between could have what it did undone. Here the test plays that window manager.
#include "x_session.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace e2e
{
namespace
{

constexpr std::chrono::seconds MARK_DELAY{1};

// On a connection of its own: says on the root that the focused window is marked, waits for the
// program's window to get the focus and marks it MARK_DELAY later.
class LateFocusMark
{
  public:
    explicit LateFocusMark(const std::string &displayName)
        : display_(XOpenDisplay(displayName.c_str()))
    {
        if (!display_)
            throw std::runtime_error("cannot connect to " + displayName);
        mark_ = XInternAtom(display_, "_NET_WM_STATE_FOCUSED", False);
        XChangeProperty(display_, DefaultRootWindow(display_),
                        XInternAtom(display_, "_NET_SUPPORTED", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char *>(&mark_), 1);
        XSync(display_, False);
        thread_ = std::thread([this] { markWhenFocused(); });
    }
    LateFocusMark(const LateFocusMark &) = delete;
    LateFocusMark &operator=(const LateFocusMark &) = delete;
    ~LateFocusMark()
    {
        stop_ = true;
        thread_.join();
        XCloseDisplay(display_);
    }

    bool marked() const { return marked_; }

  private:
    bool programFocused()
    {
        ::Window focus = None;
        int revert;
        XGetInputFocus(display_, &focus, &revert);
        char *name = nullptr;
        if (focus == None || focus == PointerRoot || !XFetchName(display_, focus, &name) || !name)
            return false;
        const bool program = std::strcmp(name, PROGRAM_TITLE) == 0;
        XFree(name);
        if (program)
            focused_ = focus;
        return program;
    }

    void markWhenFocused()
    {
        const auto end = std::chrono::steady_clock::now() + DEADLINE;
        while (!programFocused()) {
            if (stop_ || std::chrono::steady_clock::now() > end)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const auto markAt = std::chrono::steady_clock::now() + MARK_DELAY;
        while (std::chrono::steady_clock::now() < markAt) {
            if (stop_)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Told before it is done: whoever sees the mark finds it told.
        marked_ = true;
        XChangeProperty(display_, focused_, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM,
                        32, PropModeReplace, reinterpret_cast<unsigned char *>(&mark_), 1);
        XSync(display_, False);
    }

    ::Display *display_;
    Atom mark_ = None;
    ::Window focused_ = None;
    std::atomic<bool> stop_{false}, marked_{false};
    std::thread thread_;
};

TEST(UnderAWindowManagerThatMarksTheFocusLate, TheProgramIsReadyForKeysOnlyOnceMarked)
{
    XSession x;
    x.startServer(Server::Xvfb);
    LateFocusMark windowManager(x.displayName());
    x.launchProgram();
    EXPECT_TRUE(windowManager.marked())
        << "the program was taken as ready for keys before its window was marked focused";
    EXPECT_EQ(x.windowState().count("_NET_WM_STATE_FOCUSED"), 1u);
}

} // namespace
} // namespace e2e
