// What a problem report carries, and the mail message that takes it to the
// author: from the report account to itself, GBK text in Base64.
#pragma once
#include <ctime>
#include <string>

struct ReportTexts {
    std::string suggestion;  // ReportWindow's 编辑框1
    std::string factor;      // reportFactorText, empty unless a run failed
    std::string choice;      // reportChoiceText, empty unless a run failed
};

// The body, GBK, lines ending in CR LF: the suggestion and, after a failed
// run, the factor and the weapon and refinement kind.
std::string reportBody(const ReportTexts& texts);
std::string reportMessage(const std::string& account, const ReportTexts& texts, std::time_t now);
