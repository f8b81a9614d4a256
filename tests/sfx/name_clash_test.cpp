// Which member names land on one place when letter case is ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "name_clash.h"

namespace {

// Feeds lists of member names to sfx::findNameClash with the ASCII-only comparison and checks
// whether a pair is reported and which one. Folder parts count as well as whole names, so a file
// may clash with a folder that another name implies.
TEST(NameClash, FindsNamesThatShareAPlaceWhenCaseIsIgnored)
{
    const struct {
        const char* what;
        std::vector<std::string> names;
        bool clash;
        // Indexes into names, lower one first: the twins in letter case give 1 and 2, since
        // Meteor.res holds index 0. Rows without a clash leave them 0, and they are not compared.
        std::size_t first, second;
    } cases[] = {
        {"distinct names", {"Level\\a.pst", "Level\\b.pst", "Meteor.res"}, false, 0, 0},
        {"one folder written in two cases", {"Level\\a.pst", "LEVEL\\b.pst", "level\\c\\d.pst"}, false, 0, 0},
        {"twins in letter case", {"Meteor.res", "Level\\x.pst", "LEVEL\\X.PST"}, true, 1, 2},
        {"the same name twice", {"a.pst", "b.pst", "a.pst"}, true, 0, 2},
        {"a file where a folder belongs", {"Level\\x.pst", "level"}, true, 0, 1},
        {"a file where a deeper folder belongs", {"LEVEL\\SUB", "Level\\sub\\x.pst"}, true, 0, 1},
        {"a folder name that only begins like a file", {"Level", "Level2\\x.pst", "Lev\\x.pst"}, false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto clash = sfx::findNameClash(c.names, sfx::compareIgnoringAsciiCase);
        EXPECT_EQ(clash.has_value(), c.clash) << c.what;
        if (clash && c.clash) {
            EXPECT_EQ(clash->first, c.first) << c.what;
            EXPECT_EQ(clash->second, c.second) << c.what;
        }
    }
}

}  // namespace
