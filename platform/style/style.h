// The visual style of the standard controls: three colour schemes.
#pragma once

namespace style {

// Switches buttons, edit boxes, lists, combo boxes and progress bars of every
// window of the calling thread, open ones and those opened later, to scheme
// 1, 2 or 3. Any other number changes nothing.
void apply(int scheme);

// The frame colour of edit boxes, lists and combo boxes in a scheme, as a
// Windows colour reference; 0 for an unknown scheme.
unsigned long frameColour(int scheme);

}  // namespace style
