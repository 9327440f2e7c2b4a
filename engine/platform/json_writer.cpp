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
// A short string with nothing to escape, quoted (and followed by `tail`) in one append; false otherwise.
bool appendPlain(std::string& out, std::string_view s, char tail) {
    char buf[96];
    if (s.size() + 3 > sizeof buf) return false;
    buf[0] = '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') return false;
        buf[i + 1] = s[i];
    }
    std::size_t n = s.size() + 1;
    buf[n++] = '"';
    if (tail) buf[n++] = tail;
    out.append(buf, n);
    return true;
}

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

template <class T>
void appendNumber(std::string& out, T v, [[maybe_unused]] int maxDigits) {
    if (!std::isfinite(v)) v = 0;
    char buf[64];
    char* end = buf;
    if (v == std::trunc(v) && std::fabs(v) < static_cast<T>(1e15)) {
        if (v == 0 && std::signbit(v)) *end++ = '-';
        end = std::to_chars(end, buf + sizeof buf, static_cast<std::int64_t>(v)).ptr;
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
    out.append(buf, end);
}
}  // namespace

void JsonWriter::clear() {
    out_.clear();
    hasItems_.clear();
    afterKey_ = false;
}

void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasItems_.empty()) {
        if (hasItems_.back() != 0) out_ += ',';
        hasItems_.back() = 1;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ += '{';
    hasItems_.push_back(0);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    hasItems_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    out_ += '[';
    hasItems_.push_back(0);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    hasItems_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view k) {
    separate();
    if (!appendPlain(out_, k, ':')) {
        escape(out_, k);
        out_ += ':';
    }
    afterKey_ = true;
    return *this;
}

void JsonWriter::reserve(std::size_t bytes) {
    out_.reserve(bytes);
}

void JsonWriter::escape(std::string& out, std::string_view s) {
    if (appendPlain(out, s, 0)) return;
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
    escape(out_, s);
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    separate();
    out_ += b ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t n) {
    separate();
    char buf[24];
    out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
    return *this;
}

JsonWriter& JsonWriter::value(std::uint64_t n) {
    separate();
    char buf[24];
    out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
    return *this;
}

JsonWriter& JsonWriter::value(float f) {
    separate();
    appendNumber(out_, f, 9);
    return *this;
}

JsonWriter& JsonWriter::value(double d) {
    separate();
    appendNumber(out_, d, 17);
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}

}  // namespace eng::platform
