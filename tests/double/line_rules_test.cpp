/*
 * Checks the choice of rule and number format, the matching of lines, their rewriting and the
 * splitting into fields. Most cases go through scaledLine, which joins those steps for one line;
 * the remaining tests call rewriteLine and readField directly, for very long fields and for exact
 * end positions. Table texts use visible marks for blanks and tabs, which are converted before
 * use.
 */
#include <gtest/gtest.h>

#include <string>

#include "line_rules.h"
#include "numbers.h"

namespace {

// Blanks and tabs written visibly: '_' for a blank, '>' for a tab.
std::string visible(std::string_view s)
{
    // Every '_' and '>' is converted, so a table text cannot stand for a line that really contains
    // one of them.
    std::string out(s);
    for (char& c : out)
        c = c == '_' ? ' ' : c == '>' ? '\t' : c;
    return out;
}

// One line as the program treats it: rule by the name, format by the mode,
// factor through a float; lines that match no rule stay as they are.
std::string scaledLine(std::string_view fileArgument, std::string_view modeWord, std::string_view factorText,
                       std::string_view line)
{
    // The search is case-sensitive and looks anywhere in the argument: a.bnc.gmc gets the pivot
    // rule, P0.BNC the vertex rule.
    const LineRule& rule = ruleForFile(fileArgument.find(".bnc") != std::string_view::npos);
    std::optional<ScaleMode> mode = scaleModeFromWord(modeWord);
    if (!mode)
        return "<bad mode>";
    // Pivot lines come out with three decimals in both modes; vertex lines get five for man and
    // three for weapon. Because the factor is a float, 3.4 is really 3.4000000953674316, so 1000
    // becomes 3400.00010 with five decimals and 3400.000 with three.
    std::string out;
    if (lineMatches(line, rule))
        rewriteLine(line, rule, formatFor(rule, *mode), double(factorFromText(factorText)), out);
    else
        out.assign(line);
    return out;
}

struct RebuiltCase {
    const char* file;
    const char* mode;
    const char* factor;
    const char* input;
    const char* expected;
};

TEST(RewriteLine, RebuiltLines)
{
    // Rebuilt lines have a fixed layout whatever the input spacing: four blanks before v or two
    // before pivot, then gaps of two, three and two blanks before the numbers. Text after the
    // third field is kept as it stands. A missing or unreadable field counts as 0: in "vert v 1 2
    // 3" the 1 lands in third place and gives 2, and "2 3" passes through.
    const RebuiltCase cases[] = {
        {"p0.skc", "man", "2", "____v__1.5_-2.25_0.125", "____v__3.00000___-4.50000__0.25000"},
        {"w0_0.gmc", "weapon", "3.4", "____v__1_10_100", "____v__3.400___34.000__340.000"},
        {"p0.skc", "man", "3.4", "____v__1000_-1_0", "____v__3400.00010___-3.40000__0.00000"},
        {"p0.bnc", "man", "2", "__pivot__0.5_1.25_-3_tail", "__pivot__1.000___2.500__-6.000_tail"},
        {"p0.bnc", "weapon", "0.5", "__pivot__1_2_3", "__pivot__0.500___1.000__1.500"},
        {"p0.bnc", "man", "-1", "__pivot>1>2>3_", "__pivot__-1.000___-2.000__-3.000_"},
        {"p0.skc", "man", "2", ">v>1>2>3", "____v__2.00000___4.00000__6.00000"},
        {"p0.skc", "man", "2", "v_1_2_3", "____v__2.00000___4.00000__6.00000"},
        {"p0.skc", "man", "2", "__vert_v_1_2_3", "____v__0.00000___0.00000__2.00000_2_3"},
        {"p0.skc", "man", "2", "____v__1_2", "____v__2.00000___4.00000__0.00000"},
        {"w0_0.gmc", "weapon", "abc", "____v__1_2_3", "____v__0.000___0.000__0.000"},
        {"p0.skc", "man", "0.5", "____v__2.00000___4.00000__6.00000", "____v__1.00000___2.00000__3.00000"},
        // The same product with three decimals.
        {"p0.skc", "weapon", "3.4", "____v__1000_-1_0", "____v__3400.000___-3.400__0.000"},
        // Capital ending: vertex rule, so pivots stay and a blank-delimited v is rebuilt.
        {"P0.BNC", "man", "2", "__pivot__1_2_3", "__pivot__1_2_3"},
        {"P0.BNC", "man", "2", "__x_v_1_2_3", "____v__2.00000___4.00000__6.00000"},
        {"a.bnc.gmc", "man", "2", "__pivot__1_2_3", "__pivot__2.000___4.000__6.000"},
        {"p0.skc", "MAN", "2", "____v__1_2_3", "____v__2.00000___4.00000__6.00000"},
        {"w0_0.gmc", "WEAPON", "2", "____v__1_2_3", "____v__2.000___4.000__6.000"},
        // Vertex lines as the weapon files write them: no indent, tab indent, 16 tokens.
        {"w0_0.gmc", "weapon", "6", "v_-0.054364_-20.275862_0.335936_n_0_0_0_c_255_255_255_255_vt_0.88844_0.59921",
         "____v__-0.326___-121.655__2.016_n_0_0_0_c_255_255_255_255_vt_0.88844_0.59921"},
        {"w0_0.gmc", "weapon", "6", ">v_0.921821_-14.026244_0.000007_n_0_0_1_c_255_255_255_255_t_0.5_0.5",
         "____v__5.531___-84.157__0.000_n_0_0_1_c_255_255_255_255_t_0.5_0.5"},
        {"p0.skc", "man", "2", "__v_-5.01967e-006_1E+2_3e-1", "____v__-0.00001___200.00000__0.60000"},
        {"p0.bnc", "man", "2", "pivot_1_2_3", "__pivot__2.000___4.000__6.000"},
        {"p0.bnc", "man", "2", ">pivot_1_2_3", "__pivot__2.000___4.000__6.000"},
        // Only a word that is exactly the key word matches at the start.
        {"p0.skc", "man", "2", "vt_0.5_0.5", "vt_0.5_0.5"},
        {"p0.skc", "man", "2", "vn_0_0_1", "vn_0_0_1"},
        {"p0.skc", "man", "2", ">vt>0.5_0.5", ">vt>0.5_0.5"},
        {"p0.bnc", "man", "2", "pivots_1_2_3", "pivots_1_2_3"},
        {"p0.skc", "man", "2", "v", "v"},
        {"p0.skc", "man", "2", "__v", "__v"},
        {"p0.skc", "man", "2", "", ""},
        // A v that ends a word, followed by a tab, is a marker too.
        {"p0.skc", "man", "2", "nv>1>2>3", "____v__2.00000___4.00000__6.00000"},
        // Negative zero and signs as the C conversion reads them.
        {"p0.skc", "man", "2", "v_-0_+1_-_5", "____v__-0.00000___2.00000__0.00000_5"},
        {"p0.skc", "man", "-2", "v_0_1_2", "____v__-0.00000___-2.00000__-4.00000"},
    };
    for (const RebuiltCase& c : cases) {
        std::string expected = visible(c.expected);
        std::string actual = scaledLine(c.file, c.mode, c.factor, visible(c.input));
        EXPECT_EQ(expected, actual) << "double " << c.mode << " " << c.factor << " " << c.file << ", line \""
                                    << c.input << "\"";
    }
}

TEST(RewriteLine, LongFieldsAndRestStayWhole)
{
    // 5000 ones make a number far above the double range of about 1.8e308, so the field must come
    // out as inf without disturbing the fields behind it.
    std::string digits(5000, '1');
    std::string rest = " " + std::string(100000, 'x');
    std::string out;
    rewriteLine("v " + digits + " 0 0" + rest, vertexRule, NumberFormat::Fixed3, 1.0, out);
    EXPECT_EQ(out.size(), std::string("    v  inf   0.000  0.000").size() + rest.size()) << out.substr(0, 40);
    // The 26th character is the blank that begins rest, which shows that the kept text follows the
    // third number directly.
    EXPECT_EQ(out.substr(0, 26), "    v  inf   0.000  0.000 ") << "a number beyond the double range";
    EXPECT_EQ(out.substr(out.size() - rest.size()), rest);

    std::string big = "1" + std::string(300, '0');
    // out still holds the previous result, so the check of the start also shows that rewriteLine
    // replaces the old content instead of adding to it.
    rewriteLine("v " + big + " 0 0", vertexRule, NumberFormat::Fixed5, 1.0, out);
    std::string expectedStart =
        "    v  "
        "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160";
    EXPECT_EQ(out.substr(0, expectedStart.size()), expectedStart) << "all digits of 1e300";
    // These 25 characters are the decimals of the first number and the two complete zeros after
    // it.
    EXPECT_EQ(out.substr(out.size() - 25), ".00000   0.00000  0.00000") << out.substr(out.size() - 40);
}

TEST(ReadField, FieldsAndEnds)
{
    // Blanks and tabs before a field are skipped, and end is the index just behind its last
    // character: in "v>>1>2", reading from 1 finds the 1 at index 3 and ends at 4. With no field
    // left, the text is empty and end is the line length. CR is not a separator, so it stays in
    // the field.
    struct Case {
        const char* line;
        size_t position;
        const char* field;
        size_t end;
    } cases[] = {
        {"v_1_2", 1, "1", 3}, {"v>>1>2", 1, "1", 4}, {"v_1", 3, "", 3},
        {"v__", 1, "", 3},   {"v12", 1, "12", 3},  {"v_\r5_6", 1, "\r5", 4},
    };
    for (const Case& c : cases) {
        std::string line = visible(c.line);
        Field f = readField(line, c.position);
        EXPECT_EQ(std::string(f.text), visible(c.field)) << "line \"" << c.line << "\" at " << c.position;
        EXPECT_EQ(f.end, c.end) << "line \"" << c.line << "\" at " << c.position;
    }
}

}  // namespace
