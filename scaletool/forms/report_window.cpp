// ReportWindow, the problem report.
#include "forms/builders.h"
#include "forms/descriptions.h"
#include "handlers.h"

using namespace build;
using forms::rgb;

namespace {

// onSendClicked reads the suggestion through the name 编辑框1, so that name must change in both
// places.
constexpr ControlDesc kControls[] = {
    label("标签1", 369169639, nullptr, {16, 216, 192, 24}, "是否愿意发送问题 助于修复", {}, rgb(0, 0, 0)),
    label("标签2", 369169621, nullptr, {24, 8, 80, 24}, "建议:", {}, rgb(0, 0, 0)),
    button("按钮1", 369169616, nullptr, {224, 216, 80, 24}, "发送", onSendClicked),
    edit("编辑框1", 369169614, nullptr, {24, 32, 288, 168}, forms::kDefault, forms::kDefault),
};

}  // namespace

// The number of rows is computed from the array, so a new row needs no second edit. No closing
// handler is bound here.
const forms::WindowDesc ReportWindow = {
    1375797424, "发送问题给我\r\n", 50, 50, 336, 284, forms::kCentred | forms::kEscCloses, kProgramIcon,
    kControls, int(sizeof kControls / sizeof kControls[0]), onReportWindowCreated, nullptr,
};
