#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace eng {

/// std::from_chars for doubles, also where the C++ library lacks it (the browser build's): a run of
/// characters read whole or not at all.
inline std::from_chars_result parseDouble(const char* first, const char* last, double& out) {
#ifdef __EMSCRIPTEN__
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {first + (end - text.c_str()), std::errc::result_out_of_range};
    out = v;
    return {first + (end - text.c_str()), std::errc()};
#else
    return std::from_chars(first, last, out);
#endif
}

}  // namespace eng
