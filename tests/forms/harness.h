// What the run-time tests share: a bounded message pump and window lookups.
#pragma once
#include <windows.h>

#include <functional>

#include "internal.h"

namespace test {

// Handles messages as the run time's loop does, for at most ms milliseconds
// or until done() holds; true when done() held.
inline bool pumpUntil(const std::function<bool()>& done, unsigned ms = 2000)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!forms::detail::preTranslate(msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        if (done && done())
            return true;
        if (GetTickCount() - start >= ms)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

inline void pumpFor(unsigned ms) { pumpUntil(nullptr, ms); }

inline HWND windowOf(const forms::WindowDesc& d)
{
    auto* w = forms::detail::stateOf(d);
    return w ? w->hwnd : nullptr;
}

inline HWND controlOf(const forms::WindowDesc& d, const char* name)
{
    auto* c = forms::detail::controlNamed(d, name);
    return c ? c->hwnd : nullptr;
}

inline void initialiseOnce()
{
    static bool done = false;
    if (!done) {
        forms::initialise();
        done = true;
    }
}

// Closes the window and waits until it is gone.
inline bool unload(const forms::WindowDesc& d)
{
    forms::closeWindow(d);
    return pumpUntil([&] { return !forms::isLoaded(d); });
}

}  // namespace test
