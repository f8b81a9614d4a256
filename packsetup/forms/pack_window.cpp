// PackWindow: eight buttons over a tiled background picture.
#include "forms/pack_window.h"

#include "forms/pack_ids.h"
#include "handlers.h"
#include "res/resource.h"
#include "resources.h"

namespace {

using forms::ControlDesc;
using forms::Kind;

// Makes one table entry: position and size are set in the initialiser, caption and click handler
// by name afterwards. Being constexpr, it lets the table be built at compile time.
constexpr ControlDesc button(const char* name, unsigned id, int left, int top, int width, int height,
                             const char* caption, forms::Handler onClick)
{
    ControlDesc c = {Kind::Button, name, id, nullptr, left, top, width, height};
    c.text = caption;
    c.onClick = onClick;
    return c;
}

// The paired buttons line up with the wide ones: 24 + 80 leaves a gap of 16 before 120, and 120 +
// 80 ends at 200, as 24 + 176 does. The entries do not run from top to bottom; the topmost button
// comes last.
constexpr ControlDesc kControls[] = {
    button("按钮8", pack_ids::kTovani, 24, 287, 176, 40, "Tovani", installTovi),
    button("按钮5", pack_ids::kMoreWorks, 24, 387, 176, 40, "更多作品", OpenMoreWorksPage),
    button("按钮2", pack_ids::kContact, 24, 338, 176, 40, "作者联系", OpenContactNote),
    button("按钮7", pack_ids::kRobot, 120, 235, 80, 40, "机器人", installNpc),
    button("按钮3", pack_ids::kPart3, 24, 235, 80, 40, "第三部", installKrvn3),
    button("按钮6", pack_ids::kPart2, 120, 187, 80, 40, "第二部", installKrvn2),
    button("按钮4", pack_ids::kPart1, 24, 187, 80, 40, "第一部", installKrvn1),
    button("按钮1", pack_ids::kStartGame, 24, 115, 176, 56, "启动游戏", StartGame),
};

// PackWindow stores this function rather than a picture, so the resource is looked up when the
// function is called and not while the description is initialised.
forms::Picture backgroundPicture()
{
    res::Bytes b = res::rcdata(kBackgroundPicture);
    return forms::Picture{b.data, b.size};
}

}  // namespace

// The values are matched to the description's members by position, so their order must be kept.
// The button count is computed from kControls and follows the table when an entry is added.
const forms::WindowDesc PackWindow = {
    pack_ids::kWindow,
    "Ostrel",
    50, 50, 235, 489,
    forms::kCentred | forms::kMinimiseBox | forms::kEscCloses | forms::kTaskbarButton | forms::kDragByBackground |
        forms::kDialogFrame,
    kWindowIconGroup,
    kControls,
    int(sizeof kControls / sizeof kControls[0]),
    ApplySkin,
    nullptr,
    backgroundPicture,
};
