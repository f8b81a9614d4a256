// Every pick of a weapon and a refinement kind names its own model file.
// The item texts are written here as UTF-8 and compared after conversion, so
// the table is checked against the lists as they read, not as they are coded.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "choices.h"
#include "text/gbk.h"

namespace {

std::string gbk(const wchar_t* text) { return text::gbkFromWide(text); }

TEST(Choices, EachOfTheThirtyFivePicksNamesItsModel)
{
    const struct {
        const wchar_t* item;
        char code;
    } weapons[] = {{L"飞轮", '6'}, {L"鎗(火枪)", '2'}, {L"匕首", '1'}, {L"剑", '0'},
                   {L"枪", '7'},  {L"刀", '5'},       {L"锤", '4'}};
    const wchar_t* const kinds[] = {L"普通 (绿色练化石)", L"攻击 (红色练化石)", L"防御 (白色练化石)",
                                    L"速度 (青色练化石)", L"圣诞 (圣诞夜特有)"};
    std::set<std::string> names;
    for (const auto& w : weapons) {
        for (int k = 0; k < 5; ++k) {
            const char* weaponCode = codeOf(kWeaponItems, kWeaponCodes, 7, gbk(w.item));
            const char* kindCode = codeOf(kKindItems, kKindCodes, 5, gbk(kinds[k]));
            ASSERT_NE(weaponCode, nullptr) << "no code for a weapon";
            ASSERT_NE(kindCode, nullptr) << "no code for kind " << k;
            std::string expected = std::string("w") + w.code + "_" + char('0' + k) + ".GMC";
            EXPECT_EQ(modelFileNameOf(weaponCode, kindCode, ".GMC"), expected);
            names.insert(modelFileNameOf(weaponCode, kindCode, ".gmc"));
        }
    }
    EXPECT_EQ(names.size(), 35u);
    // "鎗" (E6 6A) is its own item, not "枪".
    EXPECT_EQ(gbk(L"鎗(火枪)"), std::string("\xE6\x6A(\xBB\xF0\xC7\xB9)"));
    EXPECT_EQ(codeOf(kWeaponItems, kWeaponCodes, 7, gbk(L"鎗")), nullptr);
    EXPECT_EQ(codeOf(kKindItems, kKindCodes, 5, gbk(L"普通")), nullptr);
}

}  // namespace
