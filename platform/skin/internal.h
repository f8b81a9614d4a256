// What the parts of the skin engine share.
#pragma once
#include <windows.h>

#include "skin_format.h"

namespace skin {
namespace detail {

const UINT_PTR kSubclassId = 0x534B4E46;  // "SKNF"

// The skin that the loading thread draws with; nullptr before a good load.
const Skin* currentSkin();

unsigned char mix(unsigned char a, unsigned char b, double t);
Rgb mix(const Rgb& a, const Rgb& b, double t);
double clamp01(double v);

bool isPushButton(HWND hwnd, LONG style);
void attachButton(HWND hwnd);

bool hasSkinnedCaption(LONG style, LONG exStyle);
// existing: the window has been created already (not one coming from the hook).
void attachWindow(HWND hwnd, bool existing);

}  // namespace detail
}  // namespace skin
