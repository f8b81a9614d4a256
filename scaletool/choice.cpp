// The weapon and refinement choice, the model file name and the stage switch.
#include "choice.h"

#include "choices.h"
#include "forms.h"
#include "forms/descriptions.h"
#include "globals.h"
#include "handlers.h"

bool tryModelFileName(const std::string& ending)
{
    modelFileName = modelFileNameOf(weaponCode, kindCode, ending);
    return forms::fileExists(forms::runDirectory().join("cmodel\\" + modelFileName));
}

void onWeaponSelected()
{
    // A text that is not in the list leaves the earlier code as it was.
    if (const char* code = codeOf(kWeaponItems, kWeaponCodes, 7, forms::text(ScaleWindow, "组合框1")))
        weaponCode = code;
}

void onKindSelected()
{
    if (const char* code = codeOf(kKindItems, kKindCodes, 5, forms::text(ScaleWindow, "组合框2")))
        kindCode = code;
}

void onConfirmClicked()
{
    if (forms::text(ScaleWindow, "组合框1").empty() || forms::text(ScaleWindow, "组合框2").empty()) {
        forms::messageBox("请选择要倍化的武器和属性", 0);
        return;
    }
    // The && stops at the first ending that exists, which leaves the matching name in
    // modelFileName.
    if (!tryModelFileName(".GMC") && !tryModelFileName(".gmc")) {
        forms::messageBox("请确定武器模型存在 ", 0);
        forms::closeWindow(ScaleWindow);
        return;
    }
    std::string question = "你选择的武器为:" + forms::text(ScaleWindow, "组合框1") + "  属性为:" +
                           forms::text(ScaleWindow, "组合框2") + "\r\n是否确定";
    if (forms::messageBox(question.c_str(), 0x21, "确定?") != forms::kOk)
        return;
    // 组合框2 is described without 分组框1 as its parent, so it has to be hidden separately from the
    // group box.
    forms::setVisible(ScaleWindow, "组合框2", false);
    forms::setVisible(ScaleWindow, "分组框1", false);
    forms::setEnabled(ScaleWindow, "按钮1", true);
    forms::setEnabled(ScaleWindow, "编辑框2", true);
}
