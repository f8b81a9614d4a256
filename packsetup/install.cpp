// Installing the packs, starting the game, the contact note and the download page.
#include "handlers.h"

#include <cstddef>
#include <string>

#include "forms.h"
#include "forms/pack_window.h"
#include "res/resource.h"

namespace {

// One installer as built into the executable.
struct PackInstaller {
    const char* fileName;
    res::Bytes bytes;
};

// In the order in which StartGame deletes them; the RCDATA id of each is
// 501 plus its place here (packs.cmake).
const char* const kInstallerNames[] = {"krvn1.exe", "krvn2.exe", "krvn3.exe", "tovi.exe", "npc.exe"};

PackInstaller builtIn(int index) { return {kInstallerNames[index], res::rcdata(501 + index)}; }

forms::Path installerPath(const PackInstaller& pack) { return forms::runDirectory().join(pack.fileName); }

void InstallPack(const PackInstaller& pack)
{
    forms::writeFile(installerPath(pack), pack.bytes.data, pack.bytes.size);
    forms::runProgram(installerPath(pack), true);
}

}  // namespace

void installKrvn1() { InstallPack(builtIn(0)); }
void installKrvn2() { InstallPack(builtIn(1)); }
void installKrvn3() { InstallPack(builtIn(2)); }
void installTovi() { InstallPack(builtIn(3)); }
void installNpc() { InstallPack(builtIn(4)); }

void StartGame()
{
    for (const char* name : kInstallerNames)
        forms::deleteFile(forms::Path::fromName(name));
    forms::minimiseWindow(PackWindow);
    forms::runProgram(forms::Path::fromName("Meteor.exe"), false);
}

// packsetup runs elevated in the game folder, where a bare "notepad.exe"
// would be looked for first.
void OpenContactNote()
{
    forms::Path system = forms::systemFolder();
    if (!system.empty())
        forms::shellExecute(system.join("notepad.exe"), "作者联系.txt");
}

void OpenMoreWorksPage() { forms::openDocument(forms::Path::fromName("『Korvane』_Ardo  全新任务下载地址.HTML")); }
