// The printf/strtod stand-ins for floating-point to_chars/from_chars (used
// where the standard library lacks them) held to the library's own results.
#include "engine/core/compat/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using namespace engine::compat;

namespace {

// Significant digits of a decimal text ("0.00120" -> 3, "1.5e+20" -> 2).
int SignificantDigits(const std::string& text) {
    // The exponent is cut off first so that its digits are not counted. Without an 'e',
    // find_first_of returns npos and substr keeps the whole text.
    std::string mantissa = text.substr(0, text.find_first_of("eE"));
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9') digits += c;
    // Leading zeros just place the decimal point, and trailing ones depend on the notation: 1e20
    // written in full and as "1e+20" both count as 1.
    const size_t first = digits.find_first_not_of('0');
    // Zero has no significant digit but is written with one, so it counts as 1; going on would
    // pass npos to substr, which throws.
    if (first == std::string::npos) return 1;
    digits = digits.substr(first);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return static_cast<int>(digits.size());
}

}  // namespace

TEST(CharConv, PortableShortestTextReadsBackWithAsFewDigitsAsTheLibrary) {
    const double doubles[] = {0.0, -0.0, 0.1, 1.0 / 3.0, 2.5, -17.25, 1e20, 1e-7, 123456789012.0,
                              0.0001, 3.141592653589793, std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(), 60.0, 1799.9999999};
    for (double v : doubles) {
        const std::string portable = detail::PortableShortestText(v);
        EXPECT_EQ(std::strtod(portable.c_str(), nullptr), v) << portable;
        // Digit counts are compared, not texts, since the two may choose fixed or scientific
        // notation differently.
        EXPECT_EQ(SignificantDigits(portable), SignificantDigits(ShortestText(v))) << portable << " vs " << ShortestText(v);
    }
    // 16777217 is 2^24 + 1, which a float cannot hold; the literal is already 16777216.
    const float floats[] = {0.1f, 1.0f / 3.0f, 16777217.0f, -2.75f, 1e-30f, std::numeric_limits<float>::max()};
    for (float v : floats) {
        const std::string portable = detail::PortableShortestText(v);
        // Read back with strtof: "0.1" is enough to identify the float, but as a double it is a
        // different value from 0.1f.
        EXPECT_EQ(std::strtof(portable.c_str(), nullptr), v) << portable;
        EXPECT_EQ(SignificantDigits(portable), SignificantDigits(ShortestText(v))) << portable << " vs " << ShortestText(v);
    }
}

TEST(CharConv, PortableParseAcceptsAndRefusesWhatTheLibraryDoes) {
    // Among these are texts strtod takes but from_chars refuses (a leading space or plus), numbers
    // outside the range of a double, and numbers followed by other characters.
    const char* texts[] = {"0", "-1.5", "2.5e3", ".5", "1e400", "-1e-400", "inf", "nan", "", " 1", "+1",
                           "1 ", "1x", "0x10", "1e", "e5", "--1", "1.2.3", "12abc", "4.9e-324"};
    for (const char* t : texts) {
        double library = 123, portable = 123;
        const bool libraryOk = ParseFloating(t, library);
        const bool portableOk = detail::PortableParseFloating(t, portable);
        EXPECT_EQ(portableOk, libraryOk) << '"' << t << '"';
        // NaN is unequal to itself, so for it just the acceptance is compared.
        if (libraryOk && portableOk && !std::isnan(library)) {
            EXPECT_EQ(portable, library) << t;
        }
        if (!portableOk) {
            EXPECT_EQ(portable, 123) << "a refused text leaves the value alone: " << t;
        }
    }
}
