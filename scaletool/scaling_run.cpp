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
#include "shell_job.h"

namespace {

const unsigned kLeastWait = 1050;
const unsigned kLongestWait = 30000;
const unsigned kPoll = 20;

// False only for a process known to be another program (a double.bat or
// double.com left in C:\ comes first in the interpreter's search). A double
// that has already ended may no longer tell its image.
bool isOtherProgram(HANDLE process)
{
    wchar_t image[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process, 0, image, &size))
        return false;
    std::wstring name(image, size);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    return lstrcmpiW(name.c_str(), L"double.exe") != 0;
}

// Waits for the process that the interpreter starts for this run's line. True
// when it is a double that ended with 0 and left its scaled copy; a double
// still running at the bound is ended and the run fails, and so does a run
// whose double can never come because the interpreter is gone.
bool waitForDouble(const forms::Path& scaledCopy)
{
    HANDLE shell = shellProcessInfo ? shellProcessInfo->hProcess : nullptr;
    DWORD start = GetTickCount();
    HANDLE child = nullptr;
    bool started = false, done = false, ok = false;
    while (!done) {
        forms::pumpPaint(kPoll);
        if (!started) {
            child = takeStartedProcess(&started);
            if (started && (!child || isOtherProgram(child)))
                done = true;  // not ours, or gone before it could be followed
            else if (!started && (!shell || WaitForSingleObject(shell, 0) != WAIT_TIMEOUT))
                done = true;
        }
        if (!done && child && WaitForSingleObject(child, 0) == WAIT_OBJECT_0) {
            DWORD code = 1;
            ok = GetExitCodeProcess(child, &code) && code == 0 && forms::fileExists(scaledCopy);
            done = true;
        }
        if (!done && GetTickCount() - start >= kLongestWait) {
            if (child) {
                TerminateProcess(child, 0);
                WaitForSingleObject(child, 5000);
            }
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
    const forms::Path model = forms::runDirectory().join("cmodel\\" + m);
    const forms::Path input = forms::Path(L"C:\\").join(m);
    const forms::Path exe(L"C:\\double.exe");
    const forms::Path scaled = forms::Path(L"c:\\").join("倍化" + m);
    // Files that an earlier run or anything else left in C:\ must not pass
    // for this run's: double would scale a stale model, or a stale double
    // would run. One that can't be removed fails the run.
    bool ready = forms::removeFile(input) && forms::removeFile(scaled) && forms::removeFile(exe) &&
                 forms::copyFile(model, input);
    res::Bytes bytes = res::rcdata(kDoubleExecutable);
    ready = ready && forms::writeFile(exe, bytes.data, bytes.size);
    forms::setProgress(ScaleWindow, "进度条1", 13);

    bool scaledOk = false;
    if (ready) {
        watchForStartedProcess();
        sendShellLine("double weapon " + factor + " " + m);
        scaledOk = waitForDouble(scaled);
    }
    forms::setProgress(ScaleWindow, "进度条1", 58);

    forms::deleteFile(input);
    forms::deleteFile(exe);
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
