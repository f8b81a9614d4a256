#include "choices.h"

const char* const kWeaponItems[7] = {"飞轮", "鎗(火枪)", "匕首", "剑", "枪", "刀", "锤"};
const char* const kWeaponCodes[7] = {"6", "2", "1", "0", "7", "5", "4"};
const char* const kKindItems[5] = {"普通 (绿色练化石)", "攻击 (红色练化石)", "防御 (白色练化石)",
                                   "速度 (青色练化石)", "圣诞 (圣诞夜特有)"};
const char* const kKindCodes[5] = {"0", "1", "2", "3", "4"};

std::string modelFileNameOf(const std::string& weaponCode, const std::string& kindCode, const std::string& ending)
{
    return "w" + weaponCode + "_" + kindCode + ending;
}

// The loop runs to the end, so of two equal items the later one would count.
const char* codeOf(const char* const* items, const char* const* codes, int count, const std::string& text)
{
    const char* code = nullptr;
    for (int i = 0; i < count; ++i)
        if (text == items[i])
            code = codes[i];
    return code;
}
