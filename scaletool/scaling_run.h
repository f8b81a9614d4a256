#pragma once
#include <string>

// Digits with at most one decimal point, and at least one digit.
bool isPlainDecimal(const std::string& text);
