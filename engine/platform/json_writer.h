#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng::platform {

/// Writes one JSON value on one line: strings escaped, numbers finite (a NaN or infinity is written
/// as 0, so the output always parses). Commas are placed by the writer. The text goes into a buffer of
/// its own with no per-piece bookkeeping, since a tree answer is thousands of small pieces.
class JsonWriter {
  public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view k);
    /// A key written in the code: plain characters only, so it goes in as it stands.
    template <std::size_t N>
    JsonWriter& key(const char (&k)[N]) {
        assert(std::strlen(k) == N - 1);
        separate();
        char* out = room(N + 2);
        out[0] = '"';
        std::memcpy(out + 1, k, N - 1);
        out[N] = '"';
        out[N + 1] = ':';
        size_ += N + 2;
        afterKey_ = true;
        return *this;
    }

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

    std::string str() const { return std::string(data_.get(), size_); }
    std::string_view view() const { return {data_.get(), size_}; }
    void clear();
    /// Room for an answer of about this size, so that a long one grows once.
    void reserve(std::size_t bytes);

    static void escape(std::string& out, std::string_view s);

  private:
    void separate();
    /// At least n more bytes writable at end().
    char* room(std::size_t n) {
        if (size_ + n > capacity_) grow(size_ + n);
        return data_.get() + size_;
    }
    void grow(std::size_t needed);
    void put(char c) {
        *room(1) = c;
        ++size_;
    }
    void put(std::string_view s);
    void quoted(std::string_view s, char tail);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
    std::vector<std::uint8_t> hasItems_;  // per open object or array: something written in it yet
    bool afterKey_ = false;
};

}  // namespace eng::platform
