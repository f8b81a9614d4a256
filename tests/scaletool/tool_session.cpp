#include "tool_session.h"

namespace st {

// The order is that of enum Weapon, and kKindItems follows enum Kind: the enum values serve as
// list positions and as indexes here.
const wchar_t* const kWeaponItems[7] = {L"飞轮", L"鎗(火枪)", L"匕首", L"剑", L"枪", L"刀", L"锤"};
const wchar_t* const kKindItems[5] = {L"普通 (绿色练化石)", L"攻击 (红色练化石)", L"防御 (白色练化石)",
                                      L"速度 (青色练化石)", L"圣诞 (圣诞夜特有)"};

std::wstring envPath(const wchar_t* name)
{
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    // The call returns 0 for an unset variable and the needed size, 1024 or more, for a value that
    // does not fit. Both give an empty path, never a cut one.
    return n > 0 && n < 1024 ? ui::windowsPath(buf) : std::wstring();
}

// 936 is the GBK code page.
std::string localeTag() { return GetACP() == 936 ? "zh" : "en"; }

std::vector<std::wstring> driveCFiles(const std::wstring& model)
{
    // For w1_3.GMC these are C:\double.exe, C:\w1_3.GMC and C:\倍化w1_3.GMC.
    return {L"C:\\double.exe", L"C:\\" + model, L"C:\\倍化" + model};
}

void clearDriveC(const std::wstring& model)
{
    for (const std::wstring& f : driveCFiles(model)) ui::removeTree(f);
}

std::string presentInDriveC(const std::wstring& model)
{
    std::string out;
    for (const std::wstring& f : driveCFiles(model))
        if (ui::fileExists(f)) out += (out.empty() ? "" : ", ") + ui::utf8(f);
    return out;
}

void screenshot(const std::wstring& name)
{
    std::wstring dir = envPath(L"SCALETOOL_SHOTS");
    // Without the variable no pictures are wanted, which is no failure.
    if (dir.empty()) return;
    Sleep(400);  // let the window paint
    std::string tag = localeTag();
    std::wstring path = dir + L"\\" + std::wstring(tag.begin(), tag.end()) + L"\\" + name + L".bmp";
    EXPECT_TRUE(ui::saveScreenshot(path)) << ui::lastFailure();
}

std::wstring confirmationText(int weapon, int kind)
{
    // Both positions must be real ones; the -1 that pickAndConfirm() takes would index outside the
    // arrays.
    return std::wstring(L"你选择的武器为:") + kWeaponItems[weapon] + L"  属性为:" + kKindItems[kind] + L"\r\n是否确定";
}

void ToolTest::TearDown()
{
    // First the program, then the folder: Windows does not delete an executable that is running.
    tool.terminate();
    if (!folder.empty()) ui::removeTree(folder);
}

void ToolTest::start(const fixture::GameFolderOptions& options)
{
    if (!reuseFolder || folder.empty()) {
        std::wstring exe = envPath(exeVariable);
        ASSERT_FALSE(exe.empty()) << ui::utf8(exeVariable) << " is not set: run through tests/scaletool/e2e.sh";
        folder = ui::freshFolder(folderName);
        ASSERT_TRUE(fixture::writeGameFolder(folder, options)) << "cannot write the game folder " << ui::utf8(folder);
        ASSERT_TRUE(ui::copyFileTo(exe, folder + L"\\scaletool.exe")) << ui::lastFailure();
    }
    tool = ui::Process::start(folder + L"\\scaletool.exe", L"", folder);
    ASSERT_TRUE(tool) << ui::lastFailure();
}

void ToolTest::startSecond(ui::Process* second)
{
    *second = ui::Process::start(folder + L"\\scaletool.exe", L"", folder);
    ASSERT_TRUE(*second) << ui::lastFailure();
}

void ToolTest::openScaleWindow(const fixture::GameFolderOptions& options)
{
    ASSERT_NO_FATAL_FAILURE(start(options));
    HWND r = ui::waitWindow(tool.id(), kReportTitle, 10000);
    ASSERT_NE(r, nullptr) << ui::lastFailure();
    ui::pressKey(ui::focusOf(r), VK_ESCAPE);
    ASSERT_TRUE(ui::waitWindowGone(r, 5000)) << "Esc did not close ReportWindow: " << ui::lastFailure();
    ASSERT_NE(ui::waitWindow(tool.id(), kScaleTitle, 5000), nullptr) << ui::lastFailure();
}

HWND ToolTest::ctl(LONG id)
{
    HWND h = ui::control(scale(), id);
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded and the
    // caller gets nullptr.
    EXPECT_NE(h, nullptr) << ui::lastFailure();
    return h;
}

void ToolTest::pickAndConfirm(int weapon, int kind, ui::MsgBox* box)
{
    if (weapon >= 0) {
        ASSERT_TRUE(ui::pick(ctl(kWeaponList), weapon)) << ui::lastFailure();
    }
    if (kind >= 0) {
        ASSERT_TRUE(ui::pick(ctl(kKindList), kind)) << ui::lastFailure();
    }
    ui::click(ctl(kConfirm));
    *box = ui::waitMessageBox(tool.id(), 5000);
    ASSERT_NE(box->window, nullptr) << ui::lastFailure();
}

void ToolTest::toSecondStage(int weapon, int kind, const fixture::GameFolderOptions& options)
{
    ASSERT_NO_FATAL_FAILURE(openScaleWindow(options));
    ui::MsgBox box;
    ASSERT_NO_FATAL_FAILURE(pickAndConfirm(weapon, kind, &box));
    // Another message box would satisfy pickAndConfirm() too; the caption shows that it is the
    // confirmation.
    ASSERT_EQ(ui::utf8(box.caption), "确定?") << ui::describe(box);
    ASSERT_TRUE(ui::answer(box, IDOK)) << ui::lastFailure();
    ASSERT_TRUE(ui::waitUntil(3000, [&] { return ui::enabled(ctl(kStart)) && ui::enabled(ctl(kFactor)); }))
        << "按钮1 and 编辑框2 not enabled after OK";
}

void ToolTest::expectEnds(DWORD timeoutMs)
{
    DWORD code = 1234;
    ASSERT_TRUE(tool.waitExit(timeoutMs, &code)) << ui::lastFailure() << "; windows:" << ui::describeWindows(tool.id());
    EXPECT_EQ(code, 0u) << "exit code of scaletool";
}

}  // namespace st
