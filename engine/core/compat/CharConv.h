// Locale-independent conversions between floating-point numbers and text.
//
// C++17's std::to_chars / std::from_chars do this for floating-point types,
// but the browser build's standard library (libc++ 13) has them for integers
// only. These two functions use them where the library has them and stand in
// for them otherwise: the shortest text that reads back to the same value,
// and a strict parse of the whole text (no leading space, no '+', no hex).
#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace engine::compat {

// The shortest decimal text that reads back as exactly `value` ("0.1", "1e+20").
std::string ShortestText(double value);
std::string ShortestText(float value);

// Reads all of `text` as a number in the general format; false (and `out`
// untouched) when the text is empty, has anything left over, or is out of
// range. Infinity and NaN spellings are accepted as std::from_chars does.
bool ParseFloating(std::string_view text, double& out);

namespace detail {
// The stand-ins themselves, built on printf/strtod; compiled everywhere so
// that the native tests hold them to the library's results.
std::string PortableShortestText(double value);
std::string PortableShortestText(float value);
bool PortableParseFloating(std::string_view text, double& out);
}  // namespace detail

}  // namespace engine::compat
