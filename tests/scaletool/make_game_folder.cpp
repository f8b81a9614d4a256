// make_game_folder [--vertices N] DIR [MODEL...]: writes a sample game folder
// into DIR, with the given models below cmodel\ (the default set without).
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "game_folder.h"

int wmain(int argc, wchar_t** argv)
{
    fixture::GameFolderOptions options;
    int i = 1;
    if (argc >= 4 && std::wcscmp(argv[1], L"--vertices") == 0) {
        options.vertices = _wtoi(argv[2]);
        i = 3;
    }
    if (argc < i + 1 || options.vertices <= 0) {
        std::fprintf(stderr, "usage: make_game_folder [--vertices N] DIR [MODEL...]\n");
        return 2;
    }
    if (argc > i + 1) options.models.assign(argv + i + 1, argv + argc);
    if (!fixture::writeGameFolder(argv[i], options)) {
        std::fprintf(stderr, "make_game_folder: cannot write the game folder\n");
        return 1;
    }
    return 0;
}
