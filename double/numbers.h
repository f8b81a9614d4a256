// Decimal numbers as the model files and the factor argument write them,
// converted and printed the same way on every platform and in every locale.
#pragma once
#include <string>
#include <string_view>

enum class NumberFormat { Fixed3, Fixed5 };

// The longest leading decimal number (after C-locale white space, optional
// sign, digits with optional fraction and exponent); 0 when there is none.
double parseDecimal(std::string_view text);

// The factor as the program keeps it: the decimal value rounded to a 32-bit float.
float factorFromText(std::string_view text);

// Appends the value in fixed notation with 3 or 5 decimals, all digits, no
// plus sign, "-0.000" for negative zero, rounded to nearest on the exact value.
void appendNumber(std::string& out, double value, NumberFormat format);
