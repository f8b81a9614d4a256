// (to be filled) Background pictures, decoded with libjpeg and drawn tiled.
#include "background.h"

namespace forms {

bool paintBackground(HWND, HDC, const WindowDesc&) { return false; }
void releaseBackground(HWND) {}

}  // namespace forms
