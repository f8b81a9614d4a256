// The weapons and refinement kinds the lists offer, in list order, and the
// code each stands for in the game's model file names.
#pragma once
#include <string>

extern const char* const kWeaponItems[7];
extern const char* const kWeaponCodes[7];
extern const char* const kKindItems[5];
extern const char* const kKindCodes[5];

// The code of the item whose text equals text byte for byte; nullptr when
// no item does.
const char* codeOf(const char* const* items, const char* const* codes, int count, const std::string& text);
// The model's file name: "w", the weapon code, "_", the kind code, the ending.
std::string modelFileNameOf(const std::string& weaponCode, const std::string& kindCode, const std::string& ending);
