// One scaling run: double on a copy of the model in C:\, the scaled copy put
// in place of the model.
#include "scaling_run.h"

#include "forms.h"
#include "forms/descriptions.h"
#include "globals.h"
#include "handlers.h"
#include "process_list.h"
#include "res/resource.h"
#include "resources.h"
#include "shell.h"

namespace {

const unsigned kLeastWait = 1050;
const unsigned kLongestWait = 30000;
const unsigned kPoll = 20;

// Waits for the double that the interpreter starts for this run. True when it
// ended with success and left its scaled copy; one still running at the bound
// is ended and the run fails.
bool waitForDouble(const std::string& scaledCopy)
{
    DWORD shell = shellProcessInfo ? shellProcessInfo->dwProcessId : 0;
    DWORD start = GetTickCount();
    HANDLE child = nullptr;
    bool done = false, ok = false;
    while (!done) {
        forms::pumpPaint(kPoll);
        DWORD gone = GetTickCount() - start;
        if (!child) {
            // The copy is looked at first: if it is there and no double runs
            // afterwards, the double that wrote it has ended.
            bool copyThere = forms::fileExists(scaledCopy);
            DWORD pid = shell ? findChildProcess(shell, "double.exe") : 0;
            if (pid)
                child = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
            else if (copyThere && gone >= kLeastWait)
                done = ok = true;
        }
        if (child && WaitForSingleObject(child, 0) == WAIT_OBJECT_0) {
            DWORD code = 1;
            GetExitCodeProcess(child, &code);
            ok = code == 0 && forms::fileExists(scaledCopy);
            done = true;
        }
        if (!done && gone >= kLongestWait) {
            if (child)
                TerminateProcess(child, 0);
            done = true;
        }
    }
    if (child)
        CloseHandle(child);
    DWORD gone = GetTickCount() - start;
    if (gone < kLeastWait)
        forms::pumpPaint(kLeastWait - gone);
    return ok;
}

}  // namespace

bool isPlainDecimal(const std::string& text)
{
    int digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    return digits > 0 && points <= 1;
}

void onStartClicked()
{
    std::string typed = forms::text(ScaleWindow, "编辑框2");
    std::string factor = forms::trim(typed);
    if (factor.empty() || !isPlainDecimal(factor)) {
        forms::messageBox("请输入倍化的倍数", 0x30, "倍化失败");
        return;
    }
    forms::setEnabled(ScaleWindow, "按钮1", false);
    forms::setText(ScaleWindow, "按钮1", "倍化中");
    forms::setTextColour(ScaleWindow, "编辑框2", 0xFFFF00);
    forms::setEnabled(ScaleWindow, "编辑框2", false);

    const std::string& m = modelFileName;
    const std::string model = forms::runDirectory() + "\\cmodel\\" + m;
    const std::string input = "C:\\" + m;
    const std::string scaled = "c:\\倍化" + m;
    forms::deleteFile(scaled);  // a leftover of an earlier failed run must not pass for this run's result
    forms::copyFile(model, input);
    res::Bytes exe = res::rcdata(kDoubleExecutable);
    forms::writeFile("C:\\double.exe", exe.data, exe.size);
    forms::setProgress(ScaleWindow, "进度条1", 13);

    sendShellLine("double weapon " + factor + " " + m);
    bool scaledOk = waitForDouble(scaled);
    forms::setProgress(ScaleWindow, "进度条1", 58);

    forms::deleteFile(input);
    forms::deleteFile("C:\\double.exe");
    forms::setProgress(ScaleWindow, "进度条1", 89);

    bool moved = scaledOk && forms::replaceFile(scaled, model);
    if (moved) {
        forms::deleteFile(scaled);
        forms::setProgress(ScaleWindow, "进度条1", 100);
        forms::messageBox("倍化完成", 0x40, "完毕");
        forms::messageBox("更多资源请关注我的小站", 0x40, kAuthorPage);
    } else {
        if (DWORD pid = findProcessByName("double.exe"))
            killProcess(pid);
        if (forms::messageBox("倍化失败 是否愿意发送错误原因给作者 方便修复", 4) == forms::kYes) {
            reportFactorText = typed;
            reportChoiceText = forms::text(ScaleWindow, "组合框1") + "\r\n" + forms::text(ScaleWindow, "组合框2");
            forms::loadWindow(ReportWindow, true);
        }
    }
    forms::closeWindow(ScaleWindow);
}
