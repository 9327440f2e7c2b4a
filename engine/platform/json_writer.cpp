#include "engine/platform/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng::platform {
namespace {

// The shortest text that reads back as the same value, in printf's %g style; whole numbers without an
// exponent. One pass through std::to_chars where the library has it for floating point; the browser
// build's does not, and tries precisions one by one instead.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The shortest round-trip digits laid out as %g lays out that many digits: scientific when the exponent
// is below -4 or not below the digit count, else plain.
template <class T>
char* shortestG(char (&buf)[64], T v) {
    char sci[48];
    const char* sciBegin = sci;
    const char* sciEnd = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
    const char* e = std::find(sciBegin, sciEnd, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), sciEnd, exponent);
    const char* p = sciBegin;
    char* out = buf;
    if (*p == '-') *out++ = *p++;
    char digits[40];
    int n = 0;
    for (; p < e; ++p) {
        if (*p != '.') digits[n++] = *p;
    }
    if (exponent < -4 || exponent >= n) return std::copy(sciBegin, sciEnd, static_cast<char*>(buf));
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i) *out++ = '0';
        return std::copy(digits, digits + n, out);
    }
    out = std::copy(digits, digits + exponent + 1, out);
    if (n > exponent + 1) {
        *out++ = '.';
        out = std::copy(digits + exponent + 1, digits + n, out);
    }
    return out;
}
#endif

// Most numbers of a tree answer have a few decimals (384.5, 0.8): the fewest decimals that read back as
// the same value, found by scaling, give what %g would. Null where that is not sure to hold: far from
// 1, more than four decimals, or next to a rounding tie.
template <class T>
char* fewDecimals(char* out, T v) {
    const double a = std::fabs(static_cast<double>(v));
    if (!(a >= 1e-3 && a < 1e6)) return nullptr;
    double scale = 1;
    for (int d = 1; d <= 4; ++d) {
        scale *= 10;
        const double scaled = a * scale;
        if (std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-4) return nullptr;
        const double r = std::nearbyint(scaled);
        if (static_cast<T>(r / scale) != static_cast<T>(a)) continue;
        auto n = static_cast<std::uint64_t>(r);
        char frac[4];
        for (int i = d - 1; i >= 0; --i) {
            frac[i] = static_cast<char>('0' + n % 10);
            n /= 10;
        }
        int digits = d;
        while (digits > 0 && frac[digits - 1] == '0') --digits;
        if (v < 0) *out++ = '-';
        out = std::to_chars(out, out + 24, n).ptr;
        if (digits > 0) {
            *out++ = '.';
            out = std::copy(frac, frac + digits, out);
        }
        return out;
    }
    return nullptr;
}

// Writes the number into buf (64 bytes), returns its end.
template <class T>
char* formatNumber(char (&buf)[64], T v, [[maybe_unused]] int maxDigits) {
    if (!std::isfinite(v)) v = 0;
    char* end = buf;
    if (v == std::trunc(v) && std::fabs(v) < static_cast<T>(1e15)) {
        if (v == 0 && std::signbit(v)) *end++ = '-';
        end = std::to_chars(end, buf + sizeof buf, static_cast<std::int64_t>(v)).ptr;
    } else if (char* few = fewDecimals(buf, v)) {
        end = few;
    } else {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
        end = shortestG(buf, v);
#else
        for (int digits = 1; digits <= maxDigits; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
            const double back = std::strtod(buf, nullptr);
            if (static_cast<T>(back) == v) break;
        }
        end = buf + std::strlen(buf);
#endif
    }
    return end;
}
}  // namespace

void JsonWriter::clear() {
    size_ = 0;
    hasItems_.clear();
    afterKey_ = false;
}

void JsonWriter::reserve(std::size_t bytes) {
    if (bytes > capacity_) grow(bytes);
}

void JsonWriter::grow(std::size_t needed) {
    const std::size_t capacity = std::max({needed, 2 * capacity_, std::size_t{256}});
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = capacity;
}

void JsonWriter::put(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    size_ += s.size();
}

// A string in quotes, then `tail` (none for 0): plain characters go in whole runs.
void JsonWriter::quoted(std::string_view s, char tail) {
    char* out = room(s.size() + 2);
    bool plain = true;
    out[0] = '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            plain = false;
            break;
        }
        out[i + 1] = s[i];
    }
    if (plain) {
        out[s.size() + 1] = '"';
        size_ += s.size() + 2;
    } else {
        std::string escaped;
        escape(escaped, s);
        put(escaped);
    }
    if (tail) put(tail);
}

void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasItems_.empty()) {
        if (hasItems_.back() != 0) put(',');
        hasItems_.back() = 1;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    put('{');
    hasItems_.push_back(0);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    put('}');
    hasItems_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    put('[');
    hasItems_.push_back(0);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    put(']');
    hasItems_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view k) {
    separate();
    quoted(k, ':');
    afterKey_ = true;
    return *this;
}

void JsonWriter::escape(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Runs of plain characters go in whole; names and file names are nothing else.
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != 0x7f && c != '"' && c != '\\') continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

JsonWriter& JsonWriter::value(std::string_view s) {
    separate();
    quoted(s, 0);
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    separate();
    put(b ? std::string_view("true") : std::string_view("false"));
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t n) {
    separate();
    char* out = room(24);
    size_ += static_cast<std::size_t>(std::to_chars(out, out + 24, n).ptr - out);
    return *this;
}

JsonWriter& JsonWriter::value(std::uint64_t n) {
    separate();
    char* out = room(24);
    size_ += static_cast<std::size_t>(std::to_chars(out, out + 24, n).ptr - out);
    return *this;
}

JsonWriter& JsonWriter::value(float f) {
    separate();
    char buf[64];
    put(std::string_view(buf, static_cast<std::size_t>(formatNumber(buf, f, 9) - buf)));
    return *this;
}

JsonWriter& JsonWriter::value(double d) {
    separate();
    char buf[64];
    put(std::string_view(buf, static_cast<std::size_t>(formatNumber(buf, d, 17) - buf)));
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    put("null");
    return *this;
}

}  // namespace eng::platform
