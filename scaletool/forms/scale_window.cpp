// ScaleWindow, the main window: the weapon and kind choice, then the factor.
#include "choices.h"
#include "forms/builders.h"
#include "forms/descriptions.h"
#include "handlers.h"

using namespace build;
using forms::rgb;

namespace {

constexpr forms::Font kFangSong = {"仿宋_GB2312", 14, 700};
constexpr forms::Font kSong = {"宋体", 12, 400};
constexpr forms::Font kNewSong = {"新宋体", 12, 400};
// Empty braces leave the members of forms::Font at their defaults.
constexpr forms::Font kGui = {};

// No builder covers group boxes, so the flag is set by hand; a function is needed because a table
// row can hold only an expression.
constexpr ControlDesc groupBox()
{
    ControlDesc c = control(Kind::GroupBox, "分组框1", 369169547, nullptr, {5, 1, 331, 119});
    c.flags = forms::kFillBackground;
    return c;
}

constexpr ControlDesc progressBar()
{
    return control(Kind::ProgressBar, "进度条1", 369164461, nullptr, {16, 64, 290, 32});
}

// The handlers find controls by these names, so a renamed row needs the same change there. Rows
// naming 分组框1 are placed relative to it: 组合框1 at 166, 25 lies at 171, 26 in the window, in line
// with 组合框2 at 171. The group box takes up the same area as the factor field, the start button and
// the progress bar, which is why onConfirmClicked hides it for the second stage. 编辑框1 starts at
// 128 and is 200 high, well past the window's height of 156.
constexpr ControlDesc kControls[] = {
    label("标签2", 369164485, nullptr, {136, 102, 183, 16}, "PS:请自己备份好模型文件 ", kFangSong, rgb(38, 47, 208)),
    dropDown("组合框2", 369169579, nullptr, {171, 55, 156, 20}, kKindItems, 5, onKindSelected),
    label("标签6", 369169603, "分组框1", {2, 56, 168, 16}, "请选择要倍化的武器炼化属性:", kSong, rgb(188, 136, 29)),
    button("按钮2", 369169551, "分组框1", {27, 80, 48, 33}, "确定", onConfirmClicked, forms::kDefaultButton),
    label("标签4", 369169550, "分组框1", {3, 24, 136, 24}, "请选择要倍化的武器模型:\r\n", kNewSong, rgb(232, 15, 183),
          forms::kWhiteRelief),
    dropDown("组合框1", 369169549, "分组框1", {166, 25, 157, 20}, kWeaponItems, 7, onWeaponSelected),
    edit("编辑框1", 369164396, nullptr, {-16, 128, 400, 200}, rgb(255, 255, 255), rgb(0, 0, 0),
         forms::kMultiline | forms::kOutOfView),
    groupBox(),
    progressBar(),
    label("标签5", 369164476, nullptr, {24, 103, 46, 16}, "我的小站", kGui, rgb(128, 128, 255),
          forms::kWhiteRelief | forms::kHandCursor, onSiteLabelClicked),
    label("标签3", 369169535, nullptr, {16, 48, 72, 16}, "倍数最高为9", kGui, rgb(162, 3, 222)),
    label("标签1", 369164454, nullptr, {16, 24, 80, 24}, "要倍化的倍数:", kGui, rgb(0, 0, 0)),
    edit("编辑框2", 369164410, nullptr, {96, 24, 104, 24}, forms::kDefault, forms::kDefault, 0, 1),
    button("按钮1", 369164455, nullptr, {216, 22, 88, 24}, "开始倍化", onStartClicked),
};

}  // namespace

// onScaleWindowCreated and onScaleWindowClosing frame the window's life; the row count follows the
// array.
const forms::WindowDesc ScaleWindow = {
    1375797249, "Veskarn", 50, 50, 343, 156, forms::kCentred | forms::kTaskbarButton, kProgramIcon,
    kControls, int(sizeof kControls / sizeof kControls[0]), onScaleWindowCreated, onScaleWindowClosing,
};
