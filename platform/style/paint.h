// Drawing of the styled controls.
#pragma once
#include <windows.h>

namespace style {

enum class Kind { None, PushButton, Framed, Combo, Progress };

struct Palette {
    COLORREF frame, light, dark;
};

void paintButton(HWND button, const Palette& p);
// The border of an edit box or list, drawn over the one the control drew.
void paintNonClientFrame(HWND control, const Palette& p);
void paintComboFrame(HWND combo, const Palette& p);
void paintProgress(HWND bar, const Palette& p);

}  // namespace style
