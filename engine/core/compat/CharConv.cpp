#include "engine/core/compat/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace engine::compat {

namespace detail {
namespace {

// printf's %g at increasing precision until the text reads back exactly;
// printf formats in the "C" locale unless the program changed it, which the
// game never does.
template <typename F> std::string Shortest(F value, F (*read)(const char*, char**)) {
    char buffer[64];
    for (int precision = 1; precision <= std::numeric_limits<F>::max_digits10; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        if (read(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace

std::string PortableShortestText(double value) { return Shortest<double>(value, std::strtod); }
std::string PortableShortestText(float value) { return Shortest<float>(value, std::strtof); }

bool PortableParseFloating(std::string_view text, double& out) {
    if (text.empty() || text.size() > 512) return false;
    const char first = text.front();
    const bool startsLikeANumber = first == '-' || first == '.' || (first >= '0' && first <= '9') ||
                                   first == 'i' || first == 'I' || first == 'n' || first == 'N';
    if (!startsLikeANumber) return false;  // no leading space or '+', as the library
    for (char c : text)
        if (c == 'x' || c == 'X') return false;  // no hexadecimal in the general format
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // strtod reports ERANGE for subnormal results too; only a result that
    // overflowed or underflowed to zero is out of range.
    if (errno == ERANGE && (value == 0 || std::isinf(value))) return false;
    out = value;
    return true;
}

}  // namespace detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string ShortestText(double value) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

std::string ShortestText(float value) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

bool ParseFloating(std::string_view text, double& out) {
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

#else

std::string ShortestText(double value) { return detail::PortableShortestText(value); }
std::string ShortestText(float value) { return detail::PortableShortestText(value); }
bool ParseFloating(std::string_view text, double& out) { return detail::PortableParseFloating(text, out); }

#endif

}  // namespace engine::compat
