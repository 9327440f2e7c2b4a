// Binary property lists ("bplist00"), as Xcode saves them: a table of objects addressed by number, an
// offset table and a trailer at the end that says how wide the numbers are.
#include "engine/formats/plist.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace eng::plist {
namespace {

// Decodes a document in two stages: run() checks the trailer and loads the offset table, then
// object() builds values recursively from the top object. Later steps rely on those checks, since
// object() indexes `offsets_` and reads a marker byte without testing again. The input is only
// viewed, so its bytes must outlive the reader.
class BinaryReader {
  public:
    BinaryReader(std::span<const unsigned char> b, ParseLimits limits) : b_(b), limits_(limits) {}

    std::optional<Value> document(std::string* error) {
        std::optional<Value> v = run();
        if (!v && error) *error = why_;
        return v;
    }

  private:
    static constexpr std::size_t kTrailer = 32;
    static constexpr std::size_t kMaxObjects = 1u << 20;

    std::optional<Value> fail(std::string why) {
        // The first reason is kept, so a later failure cannot overwrite the original cause.
        if (why_.empty()) why_ = "binary property list: " + std::move(why);
        return std::nullopt;
    }

    // A big-endian unsigned number of `width` bytes (1 to 8) at `at`; nothing past the end.
    std::optional<std::uint64_t> unsignedAt(std::size_t at, std::size_t width) const {
        // Comparing `at` with the size first keeps the subtraction from wrapping, and avoids an
        // `at + width` that could overflow.
        if (width == 0 || width > 8 || at > b_.size() || b_.size() - at < width) return std::nullopt;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v = (v << 8) | b_[at + i];
        return v;
    }

    std::optional<Value> run() {
        if (b_.size() > limits_.maxBytes) return fail("document too large");
        // Eight header bytes plus the trailer make 40 the minimum, which also makes the unchecked
        // trailer reads below valid.
        if (b_.size() < 8 + kTrailer) return fail("too short");
        // In a 100-byte document the trailer starts at 68: the widths are bytes 74 and 75, the
        // object count starts at 76, the top object's number at 84 and the table's position at 92.
        const std::size_t t = b_.size() - kTrailer;
        offsetWidth_ = b_[t + 6];
        refWidth_ = b_[t + 7];
        const std::uint64_t count = *unsignedAt(t + 8, 8);
        const std::uint64_t top = *unsignedAt(t + 16, 8);
        const std::uint64_t table = *unsignedAt(t + 24, 8);
        if (offsetWidth_ < 1 || offsetWidth_ > 8 || refWidth_ < 1 || refWidth_ > 8)
            return fail("bad trailer");
        if (count == 0 || count > kMaxObjects || top >= count) return fail("bad object count");
        // Dividing the available space avoids overflow in count times width. With the table at 60,
        // the trailer at 68 and 2-byte entries, at most 4 objects fit. The `table > t` test must
        // come before the subtraction.
        if (table < 8 || table > t || (t - table) / offsetWidth_ < count)
            return fail("offset table out of range");
        offsets_.resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < offsets_.size(); ++i) {
            const std::uint64_t o =
                *unsignedAt(static_cast<std::size_t>(table) + i * offsetWidth_, offsetWidth_);
            // Objects must start after the header and before the table, so the marker byte of each
            // one is readable.
            if (o < 8 || o >= table) return fail("object offset out of range");
            offsets_[i] = static_cast<std::size_t>(o);
        }
        // Objects end where the offset table begins; payload checks use this bound rather than the
        // end of the buffer.
        end_ = static_cast<std::size_t>(table);
        return object(static_cast<std::size_t>(top), 0);
    }

    // The count in a marker's low four bits, or (0xF) in the integer object that follows it.
    std::optional<std::size_t> length(std::size_t& at, unsigned low) {
        // Advances `at` past any separate count. A string marker 0x5F followed by 0x10 0x14 has
        // low bits 0xF, then a one-byte integer, giving a length of 20.
        if (low != 0xF) return low;
        if (at >= end_) return std::nullopt;
        const unsigned marker = b_[at++];
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 3) return std::nullopt;
        const std::size_t width = std::size_t{1} << (marker & 0xF);
        const std::optional<std::uint64_t> n = unsignedAt(at, width);
        // A count above end_ cannot be real, and the limit also ensures that it fits a size_t.
        if (!n || *n > end_) return std::nullopt;
        at += width;
        return static_cast<std::size_t>(*n);
    }

    std::optional<Value> object(std::size_t index, int depth) {
        // The top object has depth 0, so the limit itself is still allowed. This also stops an
        // object that contains itself.
        if (depth > limits_.maxDepth) return fail("nesting too deep");
        // Objects may be shared (or refer to themselves): count every visit, not just every object.
        if (++visits_ > kMaxObjects) return fail("too many values");
        std::size_t at = offsets_[index];
        const unsigned marker = b_[at++];
        const unsigned type = marker >> 4, low = marker & 0xF;
        switch (type) {
            case 0x0:
                if (low == 0x8 || low == 0x9) return Value::makeBool(low == 0x9);
                return fail("unsupported value");
            case 0x1: {
                if (low > 3) return fail("integer too wide");
                // The low bits are a power of two: 0x10 is followed by one byte and 0x13 by eight.
                // A single 0xFF therefore reads as 255, while eight of them read as -1.
                const std::size_t width = std::size_t{1} << low;
                const std::optional<std::uint64_t> v = unsignedAt(at, width);
                // unsignedAt() checks only against the whole buffer, so the second test keeps the
                // number from running into the offset table.
                if (!v || at + width > end_) return fail("truncated integer");
                // Eight bytes are signed; narrower ones are not.
                return Value::makeInteger(static_cast<std::int64_t>(*v));
            }
            case 0x2:
            case 0x3: {
                // Reals may take four or eight bytes, dates only eight.
                if ((type == 0x2 && low != 2 && low != 3) || (type == 0x3 && low != 3))
                    return fail("bad real");
                const std::size_t width = std::size_t{1} << low;
                const std::optional<std::uint64_t> v = unsignedAt(at, width);
                if (!v || at + width > end_) return fail("truncated real");
                if (width == 4) {
                    // The value has already been assembled from big-endian bytes, so copying its
                    // bits gives the float without a further byte swap.
                    const auto bits = static_cast<std::uint32_t>(*v);
                    float f = 0;
                    std::memcpy(&f, &bits, sizeof f);
                    return Value::makeReal(f);
                }
                double d = 0;
                std::memcpy(&d, &*v, sizeof d);
                return Value::makeReal(d);  // a date too: seconds since 2001
            }
            case 0x4:
            case 0x5:
            case 0x6: {
                const std::optional<std::size_t> n = length(at, low);
                // For type 0x6 the count is in UTF-16 units of two bytes, not in bytes.
                const std::size_t unit = type == 0x6 ? 2 : 1;
                // length() may leave `at` beyond end_, and std::min then makes the space left 0
                // instead of a wrapped huge number. With ten bytes left, five UTF-16 units pass
                // and six fail.
                if (!n || *n > (end_ - std::min(at, end_)) / unit) return fail("truncated data");
                const auto* p = b_.data() + at;
                if (type == 0x4) return Value::makeData(Value::Bytes(p, p + *n));
                if (type == 0x5) return Value::makeString(std::string(reinterpret_cast<const char*>(p), *n));
                return Value::makeString(utf8(p, *n));
            }
            case 0xA:
            case 0xD: {
                const std::optional<std::size_t> n = length(at, low);
                // A dictionary lists all its key references first, then all its value references.
                // With three entries and one-byte references, the second key is at `at + 1` and
                // its value at `at + 4`.
                const std::size_t refs = type == 0xD ? 2 : 1;
                if (!n || *n > (end_ - std::min(at, end_)) / (refWidth_ * refs))
                    return fail("truncated collection");
                auto ref = [&](std::size_t i) -> std::optional<std::size_t> {
                    const std::optional<std::uint64_t> r = unsignedAt(at + i * refWidth_, refWidth_);
                    // Keeps the number below the object count, as object() uses it as an index
                    // unchecked.
                    if (!r || *r >= offsets_.size()) return std::nullopt;
                    return static_cast<std::size_t>(*r);
                };
                if (type == 0xA) {
                    Value::Array items;
                    for (std::size_t i = 0; i < *n; ++i) {
                        const std::optional<std::size_t> r = ref(i);
                        if (!r) return fail("bad object reference");
                        // A shared object is decoded afresh for each reference to it, giving every
                        // parent its own copy.
                        std::optional<Value> v = object(*r, depth + 1);
                        if (!v) return std::nullopt;
                        items.push_back(std::move(*v));
                    }
                    return Value::makeArray(std::move(items));
                }
                Value::Dict entries;
                for (std::size_t i = 0; i < *n; ++i) {
                    const std::optional<std::size_t> k = ref(i), r = ref(*n + i);
                    if (!k || !r) return fail("bad object reference");
                    std::optional<Value> key = object(*k, depth + 1);
                    // The nested call has already recorded why it failed.
                    if (!key) return std::nullopt;
                    if (!key->isString()) return fail("dictionary key is not a string");
                    std::optional<Value> v = object(*r, depth + 1);
                    if (!v) return std::nullopt;
                    entries.push_back({key->string(), std::move(*v)});
                }
                return Value::makeDict(std::move(entries));
            }
            default:
                return fail("unsupported value");
        }
    }

    // UTF-16 big-endian to UTF-8; a lone surrogate becomes U+FFFD.
    static std::string utf8(const unsigned char* p, std::size_t units) {
        std::string out;
        for (std::size_t i = 0; i < units; ++i) {
            std::uint32_t c = (std::uint32_t{p[i * 2]} << 8) | p[i * 2 + 1];
            // A high surrogate in the last position has no partner to read, hence the bounds test
            // before the next unit is touched.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
                const std::uint32_t lo = (std::uint32_t{p[i * 2 + 2]} << 8) | p[i * 2 + 3];
                if (lo >= 0xDC00 && lo < 0xE000) {
                    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F
                    // 98 80.
                    c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                    // Skips the low surrogate, which would otherwise be converted again as a lone
                    // one.
                    ++i;
                }
            }
            // Joined pairs are at least 0x10000 by now, so only unpaired surrogates are replaced.
            if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                // U+00E9 takes this branch and becomes C3 A9.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    std::span<const unsigned char> b_;
    ParseLimits limits_;
    std::string why_;
    std::size_t offsetWidth_ = 0, refWidth_ = 0, end_ = 0, visits_ = 0;
    std::vector<std::size_t> offsets_;
};

}  // namespace

std::optional<Value> parseBinary(std::span<const unsigned char> bytes, std::string* error,
                                 ParseLimits limits) {
    // Does not compare the leading magic; isBinary() does that.
    return BinaryReader(bytes, limits).document(error);
}

bool isBinary(std::span<const unsigned char> bytes) {
    static constexpr unsigned char kMagic[] = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    // The size test comes first so that the comparison never reads past a short input.
    return bytes.size() >= sizeof kMagic && std::equal(kMagic, kMagic + sizeof kMagic, bytes.begin());
}

}  // namespace eng::plist
