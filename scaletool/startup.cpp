// Start-up when ScaleWindow has been created.
#include "forms.h"
#include "forms/descriptions.h"
#include "handlers.h"
#include "shell.h"
#include "style.h"
#include "text/gbk.h"

int checkInstanceMutex(const std::string& name)
{
    SECURITY_ATTRIBUTES attrs = {};
    HANDLE mutex = CreateMutexW(&attrs, TRUE, text::wideFromGbk(name).c_str());
    // A mutex newly created here already belongs to this thread, so the wait succeeds at once;
    // only one held elsewhere for the whole 100 ms times out.
    if (WaitForSingleObject(mutex, 100) == WAIT_TIMEOUT) {
        CloseHandle(mutex);
        return 1;
    }
    return 0;
}

void onScaleWindowCreated()
{
    checkInstanceMutex("流星蝴蝶剑唯一标识");
    if (!forms::fileExists(forms::runDirectory().join("cmodel\\w1_3.GMC"))) {
        // The folder is shown as Windows holds it, also where GBK can't spell it.
        std::wstring folder = forms::registryText(4, "SOFTWARE\\InterServ\\Meteor\\path", "注册项不存在 请自行查找");
        forms::messageBox(text::wideFromGbk("请将本程序放在流星蝴蝶剑目录中 流星蝴蝶剑目录为:\r\n") + folder);
        forms::closeWindow(ScaleWindow);
        return;
    }
    startShellChild();
    style::apply(3);
    sendShellLine("cd c:\\");
    forms::setEnabled(ScaleWindow, "按钮1", false);
    forms::setEnabled(ScaleWindow, "编辑框2", false);
    forms::loadWindow(ReportWindow, true);
}
