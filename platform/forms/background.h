// Background pictures of windows: decoded once per window, drawn tiled from
// the top-left corner of the client area.
#pragma once
#include <windows.h>

#include "forms.h"

namespace forms {

// Paints the picture of desc over the whole client area of window, tiled.
// False when the window has no picture or it cannot be decoded; the caller
// then fills the background itself.
bool paintBackground(HWND window, HDC dc, const WindowDesc& desc);
// Frees what paintBackground kept for the window; called when it is destroyed.
void releaseBackground(HWND window);

}  // namespace forms
