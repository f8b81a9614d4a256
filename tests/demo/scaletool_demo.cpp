// scaletool_demo SCALETOOL GAME_FOLDER SHOT_FOLDER: writes a sample game folder,
// starts scaletool in it and goes through one whole scaling run as a player
// would: closes the report window, picks 匕首 and 速度, confirms, types 2,
// starts, and answers the two closing messages. Screenshots of both stages
// land in SHOT_FOLDER. For make demo.
#include <windows.h>

#include <string>

#include "game_folder.h"
#include "tool_ids.h"
#include "uidriver.h"

namespace {

void say(const std::string& utf8)
{
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), DWORD(utf8.size()), &put, nullptr);
}

int fail(const std::string& what)
{
    say("scaletool_demo: " + what + "\n");
    return 1;
}

bool answerBox(DWORD pid, int button)
{
    ui::MsgBox box = ui::waitMessageBox(pid, 20000);
    if (!box.window)
        return false;
    say("  message \"" + ui::utf8(box.text) + "\" (" + ui::utf8(box.caption) + ")\n");
    return ui::answer(box, button);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4)
        return fail("usage: scaletool_demo SCALETOOL GAME_FOLDER SHOT_FOLDER");
    const std::wstring game = ui::windowsPath(argv[2]);
    const std::wstring shots = ui::windowsPath(argv[3]);
    const std::wstring exe = ui::joinPath(game, L"scaletool.exe");
    if (!fixture::writeGameFolder(game) || !ui::copyFileTo(ui::windowsPath(argv[1]), exe) ||
        !ui::makeFolders(shots))
        return fail("cannot write the sample game folder " + ui::utf8(game));

    ui::Process tool = ui::Process::start(exe, L"", game);
    HWND report = tool ? ui::waitWindow(tool.id(), st::kReportTitle, 20000) : nullptr;
    if (!report)
        return fail(ui::lastFailure());
    say("ReportWindow is up; closing it with Esc\n");
    ui::pressKey(ui::focusOf(report), VK_ESCAPE);
    HWND scale = ui::waitWindow(tool.id(), st::kScaleTitle, 10000);
    if (!scale)
        return fail(ui::lastFailure());

    ui::pick(ui::control(scale, st::kWeaponList), 2);  // 匕首
    ui::pick(ui::control(scale, st::kKindList), 3);    // 速度 (青色练化石)
    Sleep(500);
    ui::saveScreenshot(ui::joinPath(shots, L"scaletool-stage1.bmp"));
    say("picked 匕首 and 速度 (青色练化石); pressing 确定\n");
    ui::click(ui::control(scale, st::kConfirm));
    if (!answerBox(tool.id(), IDOK))
        return fail(ui::lastFailure());

    HWND factor = ui::control(scale, st::kFactor);
    if (!ui::waitUntil(5000, [&] { return ui::enabled(factor); }))
        return fail("the factor field did not become usable");
    ui::type(factor, L"2");
    Sleep(500);  // let the uncovered controls repaint
    ui::saveScreenshot(ui::joinPath(shots, L"scaletool-stage2.bmp"));
    say("typed factor 2; pressing 开始倍化\n");
    ui::click(ui::control(scale, st::kStart));
    if (!answerBox(tool.id(), IDOK) || !answerBox(tool.id(), IDOK))
        return fail(ui::lastFailure());

    DWORD code = 1;
    if (!tool.waitExit(20000, &code))
        return fail("scaletool did not end");
    say("scaletool ended with exit code " + std::to_string(code) + "\n");
    return code == 0 ? 0 : 1;
}
