// Which lines of a model text file carry coordinates, and how such a line is
// rebuilt with its three numbers scaled.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "numbers.h"

enum class ScaleMode { Man, Weapon };

struct LineRule {
    std::array<std::string_view, 3> markers;
    std::string_view keyWord;
    std::string_view linePrefix;
    NumberFormat numberFormat;  // in mode man; weapon prints three decimals
};

extern const LineRule vertexRule;
extern const LineRule pivotRule;

// "man" or "weapon", ASCII letters in any case.
std::optional<ScaleMode> scaleModeFromWord(std::string_view word);

// Bone files, named by ".bnc" anywhere in the argument, scale their pivots.
const LineRule& ruleForFile(bool nameHoldsBnc);
NumberFormat formatFor(const LineRule& rule, ScaleMode mode);

// A line matches when it holds one of the markers, or when its first word
// (after blanks and tabs) is the key word followed by a blank or a tab.
bool lineMatches(std::string_view line, const LineRule& rule);

struct Field {
    std::string_view text;
    size_t end;  // the blank, tab or end of line that ended the field
};
Field readField(std::string_view line, size_t position);

// Writes the rebuilt line into out (replacing what it held).
void rewriteLine(std::string_view line, const LineRule& rule, NumberFormat format, double multiplier,
                 std::string& out);
