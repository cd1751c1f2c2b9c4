// The program allocates nothing on the heap once it runs: a long burst of every kind of event
// it handles, with frames drawn in between as the loop draws them, is counted here. Its own
// executable, since it replaces the C and C++ allocators to count their calls.
#include "app_state.h"
#include "frame.h"
#include "program_test.h"
#include "sdl_stand_in.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// The glibc functions behind the standard allocators: the replacements below forward to them, so
// counting never calls back into itself.
extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
extern "C" void __libc_free(void *);

namespace
{
// State shared by the replacements and the fixture: calls are counted only while this is true, so
// the test framework's own allocations go uncounted.
bool counting = false;
long allocations = 0;

// Counts every call made while counting is on, whether or not it returned memory.
void *counted(void *memory)
{
    if (counting)
        ++allocations;
    return memory;
}
} // namespace

extern "C" void *malloc(size_t size)
{
    return counted(__libc_malloc(size));
}
extern "C" void *calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size));
}
extern "C" void *realloc(void *memory, size_t size)
{
    return counted(__libc_realloc(memory, size));
}
// Frees are not counted: each allocation is seen once, at its new or malloc.
extern "C" void free(void *memory)
{
    __libc_free(memory);
}

void *operator new(size_t size)
{
    // A zero-size request asks for one byte, so operator new never hands back the null that
    // malloc(0) may give.
    void *memory = counted(__libc_malloc(size ? size : 1));
    if (!memory)
        throw std::bad_alloc();
    return memory;
}
// Array new goes through operator new, so each array allocation counts once, not twice.
void *operator new[](size_t size)
{
    return operator new(size);
}
void operator delete(void *memory) noexcept
{
    __libc_free(memory);
}
void operator delete[](void *memory) noexcept
{
    __libc_free(memory);
}
void operator delete(void *memory, size_t) noexcept
{
    __libc_free(memory);
}
void operator delete[](void *memory, size_t) noexcept
{
    __libc_free(memory);
}

namespace
{

class Allocations : public StartedProgram
{
  protected:
    // Turns counting off even when work threw out of countWhile before its own reset.
    void TearDown() override { counting = false; }

    static long countWhile(void (*work)())
    {
        // Only work's own calls are counted: the count is zeroed just before and counting stops
        // just after.
        allocations = 0;
        counting = true;
        work();
        counting = false;
        return allocations;
    }
};

// Without this, a counter that never counts would pass the real test.
TEST_F(Allocations, TheCounterSeesAnAllocation)
{
    // One operator new, and the uncounted delete, gives exactly 1.
    EXPECT_EQ(countWhile([] { delete new int(1); }), 1);
}

TEST_F(Allocations, NoneWhileDispatchingABurstOfEventsAndDrawingFrames)
{
    standIn::script.numDisplayModes = 3;
    const long count = countWhile([] {
        const SDL_Event events[] = {
            standIn::sizeChanged(800, 600),
            standIn::keyDown(SDL_SCANCODE_TAB),
            standIn::keyDown(SDL_SCANCODE_A),
            standIn::sizeChanged(800, 450),
            standIn::keyDown(SDL_SCANCODE_M),
            standIn::windowEvent(SDL_WINDOWEVENT_MAXIMIZED),
            standIn::sizeChanged(1920, 1050),
            standIn::keyDown(SDL_SCANCODE_F, KMOD_LSHIFT),
            standIn::sizeChanged(1920, 1080),
            standIn::keyDown(SDL_SCANCODE_E),
            standIn::keyDown(SDL_SCANCODE_PAGEDOWN),
            standIn::keyDown(SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 1),
            standIn::keyDown(SDL_SCANCODE_PAGEUP),
            standIn::sizeChanged(1680, 1050),
            standIn::keyDown(SDL_SCANCODE_W, KMOD_LCTRL),
            standIn::windowEvent(SDL_WINDOWEVENT_RESTORED),
            standIn::keyUp(SDL_SCANCODE_W),
            standIn::mouseMotion(300, 200),
            standIn::windowEvent(SDL_WINDOWEVENT_MOVED, 10, 10),
            standIn::keyDown(SDL_SCANCODE_Q),
        };
        // 2000 bursts of 20 events is 40000 dispatches, with a frame drawn after each burst.
        for (int burst = 0; burst < 2000; ++burst) {
            for (const SDL_Event &event : events) {
                appState.polledEvent = event;
                dispatchEvent();
            }
            drawFrame();
        }
    });
    EXPECT_EQ(count, 0);
    // 2000 frames at 8 calls each averages to 16000 or more, so a drawFrame that reached nothing
    // cannot pass by allocating nothing.
    EXPECT_GE(standIn::callCount(), 2000 * 8) << "the frames did not reach SDL";
}

} // namespace
