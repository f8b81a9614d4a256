// One run of scaletool in a fresh sample game folder, driven through uidriver,
// with the names and ids of its two windows.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game_folder.h"
#include "tool_ids.h"
#include "uidriver.h"

namespace st {

// Positions in the two lists.
enum Weapon { kFeilun, kHuoqiang, kBishou, kJian, kQiang, kDao, kChui };
enum Kind { kPutong, kGongji, kFangyu, kSudu, kShengdan };
extern const wchar_t* const kWeaponItems[7];
extern const wchar_t* const kKindItems[5];

// Files and folders handed in by the test script (Unix paths are fine).
std::wstring envPath(const wchar_t* name);
// "zh" or "en", from the ANSI code page Wine gave this process.
std::string localeTag();
// The run's three files in C:\ for a model name.
std::vector<std::wstring> driveCFiles(const std::wstring& model);
void clearDriveC(const std::wstring& model);
// The ones of driveCFiles(model) that exist, for messages; empty when none.
std::string presentInDriveC(const std::wstring& model);

class ToolTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Writes the game folder (unless reuseFolder), copies scaletool.exe into it and starts it there.
    void start(const fixture::GameFolderOptions& options = {});
    void startSecond(ui::Process* second);
    // start(), then ReportWindow up, closed with Esc, ScaleWindow shown.
    void openScaleWindow(const fixture::GameFolderOptions& options = {});
    // Picks (-1 leaves a list alone), presses 确定 and expects the confirmation.
    void pickAndConfirm(int weapon, int kind, ui::MsgBox* box);
    // openScaleWindow(), picks and answers the confirmation with OK.
    void toSecondStage(int weapon, int kind, const fixture::GameFolderOptions& options = {});
    // Waits for the program's end and expects exit code 0.
    void expectEnds(DWORD timeoutMs = 8000);

    HWND report() { return ui::findWindow(tool.id(), kReportTitle); }
    HWND scale() { return ui::findWindow(tool.id(), kScaleTitle); }
    HWND ctl(LONG id);  // a control of ScaleWindow
    std::string textOf(LONG id) { return ui::utf8(ui::text(ctl(id))); }
    std::wstring model(const std::wstring& name) { return folder + L"\\cmodel\\" + name; }

    std::wstring folderName = L"game";  // below the test's temporary root; may hold a backslash
    const wchar_t* exeVariable = L"SCALETOOL_EXE";  // the environment variable naming the program
    bool reuseFolder = false;  // start() runs the program again in the folder of the last start
    std::wstring folder;
    ui::Process tool;
};

// Saves the desktop as SCALETOOL_SHOTS\<locale>\name.bmp (e2e.sh makes PNGs of them).
void screenshot(const std::wstring& name);

// The confirmation's text for two list items.
std::wstring confirmationText(int weapon, int kind);

}  // namespace st
