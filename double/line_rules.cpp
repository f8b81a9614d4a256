/*
 * Picks the rule for a file, tests lines against it and rebuilds those that match. A rule carries
 * both the patterns that select a line and the layout it is written back in. rewriteLine walks the
 * three numbers with readField, where each field's end is the start of the next search.
 */
#include "line_rules.h"

#include "text/ascii.h"

const LineRule vertexRule = {
    {" v ", "v\t", "\tv\t"}, "v", "    v  ", NumberFormat::Fixed5};
const LineRule pivotRule = {
    {" pivot ", "pivot\t", "\tpivot\t"}, "pivot", "  pivot  ", NumberFormat::Fixed3};

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

std::optional<ScaleMode> scaleModeFromWord(std::string_view word)
{
    if (text::equalsIgnoringAsciiCase(word, "man"))
        return ScaleMode::Man;
    if (text::equalsIgnoringAsciiCase(word, "weapon"))
        return ScaleMode::Weapon;
    return std::nullopt;
}

const LineRule& ruleForFile(bool nameHoldsBnc)
{
    return nameHoldsBnc ? pivotRule : vertexRule;
}

NumberFormat formatFor(const LineRule& rule, ScaleMode mode)
{
    return mode == ScaleMode::Weapon ? NumberFormat::Fixed3 : rule.numberFormat;
}

bool lineMatches(std::string_view line, const LineRule& rule)
{
    for (std::string_view marker : rule.markers)
        if (line.find(marker) != std::string_view::npos)
            return true;
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    std::string_view word = line.substr(first);
    // The word must be longer than the key word, which keeps the index below in range; a line
    // holding just "v" does not match here.
    return word.size() > rule.keyWord.size() && word.substr(0, rule.keyWord.size()) == rule.keyWord &&
           isBlank(word[rule.keyWord.size()]);
}

// With nothing but blanks left, the text is empty and end is the line's length, so further calls
// give empty fields too.
Field readField(std::string_view line, size_t position)
{
    size_t start = position;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    return {line.substr(start, end - start), end};
}

void rewriteLine(std::string_view line, const LineRule& rule, NumberFormat format, double multiplier,
                 std::string& out)
{
    size_t key = line.find(rule.keyWord);
    size_t position = key == std::string_view::npos ? line.size() : key + rule.keyWord.size();
    static const std::string_view separators[3] = {"", "   ", "  "};
    // What stood before the key word is replaced by the prefix. With vertexRule, Fixed5 and
    // multiplier 2, "v 1 2 3 x" becomes "    v  2.00000   4.00000  6.00000 x".
    out.assign(rule.linePrefix);
    for (std::string_view separator : separators) {
        Field field = readField(line, position);
        position = field.end;
        out.append(separator);
        // A missing number is an empty field, which parses as 0, so three numbers are written in
        // any case.
        appendNumber(out, parseDecimal(field.text) * multiplier, format);
    }
    // The rest of the line follows unchanged, with the blank that ended the third field.
    out.append(line.substr(position));
}
