// The visual style draws the frames of edit boxes in the scheme's colour,
// on windows already open and on later ones.
#include <gtest/gtest.h>

#include "harness.h"
#include "style.h"

namespace {

using namespace forms;

// Loads one window before style::apply(3) and one after it, then reads a frame pixel of the edit
// box in both from the screen and expects the same scheme colour. The two windows share the
// control list kEdit, so they differ in load order and not in their edit box.
const ControlDesc kEdit[] = {[] {
    ControlDesc c{Kind::Edit, "框", 1, nullptr, 10, 10, 80, 24};
    return c;
}()};
const WindowDesc kBefore = {20, "早", 0, 0, 200, 100, kCentred, 0, kEdit, 1};
const WindowDesc kAfter = {21, "晚", 0, 0, 200, 100, 0, 0, kEdit, 1};

COLORREF framePixel(const WindowDesc& w)
{
    HWND edit = test::controlOf(w, "框");
    // RDW_FRAME is needed to repaint the border, which lies outside the client area.
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    test::pumpFor(50);
    HDC dc = GetWindowDC(edit);
    // A window DC counts from the outer corner, so x = 0 is the frame's leftmost column.
    COLORREF c = GetPixel(dc, 0, 5);
    ReleaseDC(edit, dc);
    return c;
}

TEST(Style, SchemeThreeFramesEditBoxesOfOpenAndLaterWindows)
{
    test::initialiseOnce();
    ASSERT_TRUE(loadWindow(kBefore));
    test::pumpFor(50);
    style::apply(3);
    ASSERT_TRUE(loadWindow(kAfter));
    EXPECT_EQ(style::frameColour(3), RGB(198, 197, 215));
    for (const WindowDesc* w : {&kBefore, &kAfter}) {
        COLORREF c = framePixel(*w);
        EXPECT_EQ(c, RGB(198, 197, 215)) << w->title << ": got RGB(" << int(GetRValue(c)) << "," << int(GetGValue(c))
                                         << "," << int(GetBValue(c)) << ")";
    }
    EXPECT_TRUE(test::unload(kBefore));
    EXPECT_TRUE(test::unload(kAfter));
}

}  // namespace
