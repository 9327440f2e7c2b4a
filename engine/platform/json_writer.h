#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::platform {

/// Writes one JSON value on one line: strings escaped, numbers finite (a NaN or infinity is written
/// as 0, so the output always parses). Commas are placed by the writer.
class JsonWriter {
  public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view k);

    JsonWriter& value(std::string_view s);
    JsonWriter& value(const char* s) { return value(std::string_view(s)); }
    JsonWriter& value(const std::string& s) { return value(std::string_view(s)); }
    JsonWriter& value(bool b);
    JsonWriter& value(int n) { return value(static_cast<std::int64_t>(n)); }
    JsonWriter& value(std::int64_t n);
    JsonWriter& value(std::uint64_t n);
    /// Floats are written in their shortest exact form (0.3f as 0.3, not 0.30000001).
    JsonWriter& value(float f);
    JsonWriter& value(double d);
    JsonWriter& null();

    const std::string& str() const { return out_; }
    /// Room for an answer of about this size, so that a long one grows once.
    void reserve(std::size_t bytes);
    void clear();

    static void escape(std::string& out, std::string_view s);

  private:
    void separate();

    std::string out_;
    std::vector<std::uint8_t> hasItems_;  // per open object or array: something written in it yet
    bool afterKey_ = false;
};

}  // namespace eng::platform
