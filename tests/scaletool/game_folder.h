// A sample game folder for scaletool: the files a real install has around the
// weapon models, and weapon models that look like the game's own (vertex lines
// "v x y z n nx ny nz c r g b a t u v" separated by blanks and tabs, other lines
// around them). Used by the end-to-end tests and by make_game_folder.exe.
#pragma once
#include <string>
#include <vector>

namespace fixture {

// The text of a weapon model with `vertices` vertex lines; `seed` varies the
// numbers, the separators and the surrounding lines, always the same way.
std::string weaponModel(int vertices, unsigned seed);

struct GameFolderOptions {
    int vertices = 300;                   // vertex lines per model
    std::vector<std::wstring> models = {  // below cmodel\.
        L"w1_3.GMC", L"w4_4.GMC", L"w0_0.GMC", L"w6_0.gmc", L"w2_1.GMC"};
};

// Makes folder (and its parents) and writes the game's files into it; the
// models are weaponModel(options.vertices, i + 1) for the i-th name. False
// when a file cannot be written.
bool writeGameFolder(const std::wstring& folder, const GameFolderOptions& options = {});

}  // namespace fixture
