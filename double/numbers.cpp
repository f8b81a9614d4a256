#include "numbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#if defined(_WIN32) && defined(__i386__)
#include <float.h>
#endif

namespace {

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// from_chars leaves the value alone when it is out of range, where the C
// conversion gives infinity or zero; tell the two apart by the magnitude of the
// first significant digit.
double outOfRange(std::string_view number)
{
    size_t i = 0;
    long long magnitude = 0;
    bool seenPoint = false, seenDigit = false;
    for (; i < number.size() && (isDigit(number[i]) || number[i] == '.'); ++i) {
        char c = number[i];
        if (c == '.') {
            seenPoint = true;
        } else if (!seenDigit && c != '0') {
            seenDigit = true;
            if (!seenPoint)
                ++magnitude;
        } else if (seenDigit && !seenPoint) {
            ++magnitude;
        } else if (!seenDigit && seenPoint) {
            --magnitude;
        }
    }
    long long exponent = 0;
    bool negative = false;
    if (i < number.size()) {  // 'e' or 'E'
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        for (; i < number.size(); ++i)
            if (exponent < 1000000000)
                exponent = exponent * 10 + (number[i] - '0');
    }
    magnitude += negative ? -exponent : exponent;
    return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

double parseDecimal(std::string_view text)
{
#if defined(_WIN32) && defined(__i386__)
    // The library's conversion is built for the x87 unit, whose default 64-bit
    // precision rounds some products twice (5907348073992675e5 came out one unit
    // too large); with 53 bits it gives the nearest double, as the other builds do.
    static const bool x87Precision = (_controlfp(_PC_53, _MCW_PC), true);
    (void)x87Precision;
#endif
    size_t i = 0, n = text.size();
    while (i < n && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    size_t start = i;
    size_t digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    std::string_view number = text.substr(start, i - start);
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                  std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = outOfRange(number);
    return negative ? -value : value;
}

float factorFromText(std::string_view text)
{
    double value = parseDecimal(text);
    // Beyond the float range a plain conversion is undefined; round as IEEE does.
    const double halfwayToInfinity = 0x1.ffffffp127;
    if (std::fabs(value) >= halfwayToInfinity)
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    if (std::fabs(value) > FLT_MAX)
        return value < 0 ? -FLT_MAX : FLT_MAX;
    return static_cast<float>(value);
}

void appendNumber(std::string& out, double value, NumberFormat format)
{
    // The largest double has 309 integer digits.
    char digits[400];
    int precision = format == NumberFormat::Fixed3 ? 3 : 5;
    auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    out.append(digits, result.ptr);
}
