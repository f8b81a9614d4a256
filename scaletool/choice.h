#pragma once
#include <string>

// modelFileName := "w" + weaponCode + "_" + kindCode + ending; true when that
// model is in the game's cmodel folder.
bool tryModelFileName(const std::string& ending);
