#include "engine/platform/json_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng::platform {
namespace {
// The shortest text that reads back as the same value; whole numbers without an exponent. (Not
// std::to_chars: the browser build's library has no floating-point version of it.)
template <class T>
void appendNumber(std::string& out, T v, int maxDigits) {
    if (!std::isfinite(v)) v = 0;
    char buf[64];
    if (v == std::trunc(v) && std::fabs(v) < static_cast<T>(1e15)) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    } else {
        for (int digits = 1; digits <= maxDigits; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
            const double back = std::strtod(buf, nullptr);
            if (static_cast<T>(back) == v) break;
        }
    }
    out += buf;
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
        if (hasItems_.back()) out_ += ',';
        hasItems_.back() = true;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ += '{';
    hasItems_.push_back(false);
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
    hasItems_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    hasItems_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view k) {
    separate();
    escape(out_, k);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

void JsonWriter::escape(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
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
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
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
    out_ += std::to_string(n);
    return *this;
}

JsonWriter& JsonWriter::value(std::uint64_t n) {
    separate();
    out_ += std::to_string(n);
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
