// pack_demo PACKSETUP GAME_FOLDER [SCREENSHOT.bmp]: copies packsetup into the
// game folder, starts it, clicks "第一部", waits until the install has ended,
// lists the files below the game folder and closes packsetup. For make demo.
#include <windows.h>

#include <cstdio>
#include <string>

#include "forms/pack_ids.h"
#include "uidriver.h"

namespace {

// Plays one install from start to end: copies packsetup into the game folder, starts it there,
// clicks the first part's button, and prints what the folder then holds. Each step needs the one
// before it, so a step that fails ends the program through fail with exit code 1. Text goes out
// through say as UTF-8 bytes written straight to standard output.
void say(const std::string& utf8)
{
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), DWORD(utf8.size()), &put, nullptr);
}

// Walks the tree depth first. The path relative to root is carried along for printing, and is
// empty at the top level.
void list(const std::wstring& root, const std::wstring& relative)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((ui::joinPath(root, relative) + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = fd.cFileName;
        // Following these two entries would make the recursion circle for ever.
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            list(root, path);
        else
            say("  " + ui::utf8(path) + "  (" + std::to_string(fd.nFileSizeLow) + " bytes)\n");
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

int fail(const std::string& what)
{
    say("pack_demo: " + what + "\n");
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return fail("usage: pack_demo PACKSETUP GAME_FOLDER [SCREENSHOT.bmp]");
    const std::wstring game = ui::windowsPath(argv[2]);
    const std::wstring exe = ui::joinPath(game, L"packsetup.exe");
    if (!ui::makeFolders(game) || !ui::copyFileTo(ui::windowsPath(argv[1]), exe))
        return fail("cannot copy packsetup into " + ui::utf8(game));

    ui::Process packsetup = ui::Process::start(exe, L"", game);
    // A failed start skips the wait and leaves window null, so one check covers both failures.
    const HWND window = packsetup ? ui::waitWindow(packsetup.id(), L"Ostrel", 20000) : nullptr;
    if (!window)
        return fail(ui::lastFailure());
    const HWND part1 = ui::control(window, LONG(pack_ids::kPart1));
    say("clicking " + ui::utf8(ui::text(part1)) + " in " + ui::utf8(game) + "\n");
    DWORD_PTR result = 0;
    // The click is sent, so this returns once the button's handler has returned, which is after
    // the install; 60 s is the limit.
    if (!SendMessageTimeoutW(part1, BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &result))
        return fail("the install did not end within 60 s");
    if (argc > 3)
        ui::saveScreenshot(ui::windowsPath(argv[3]));
    say("the game folder now holds:\n");
    list(game, L"");

    ui::close(window);
    DWORD code = 0;
    if (!packsetup.waitExit(10000, &code))
        return fail("packsetup did not close");
    return 0;
}
