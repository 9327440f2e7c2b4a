/*
 * Unpacks a deflate stream held in memory into a growing buffer with a hard size limit. Both
 * public functions share one loop and differ only in the window bits, which tell zlib what header
 * to expect. Output grows by at most 64 KiB a round, so memory follows what the stream really
 * yields, not what the limit would allow.
 */
#include "engine/formats/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace eng {
namespace {

std::optional<std::vector<unsigned char>> unpack(std::span<const unsigned char> packed, std::size_t maxBytes,
                                                 std::string* error, int windowBits) {
    auto fail = [&](const char* why) -> std::optional<std::vector<unsigned char>> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (packed.empty()) return fail("no compressed data");
    // zlib counts its input in a uInt, so a larger size would be cut short by the cast below.
    if (packed.size() > std::numeric_limits<uInt>::max()) return fail("compressed data too large");

    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) return fail("cannot start inflating");
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());

    std::vector<unsigned char> out;
    constexpr std::size_t kChunk = 64 * 1024;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // With a limit of 10 the buffer may reach 11 bytes; a stream still unfinished then is too
        // large.
        if (out.size() >= maxBytes + 1) break;
        const std::size_t old = out.size();
        // One byte beyond the limit is enough to know the limit was passed.
        const std::size_t grow = std::min(kChunk, maxBytes + 1 - old);
        out.resize(old + grow);
        z.next_out = out.data() + old;
        z.avail_out = static_cast<uInt>(grow);
        rc = inflate(&z, Z_NO_FLUSH);
        // Drops the part of the new space that inflate left unfilled, so the next round appends
        // right after the real data.
        out.resize(old + (grow - z.avail_out));
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) {
            inflateEnd(&z);
            // There is always output space here, so Z_BUF_ERROR means the input ran out before the
            // stream's end.
            return fail(rc == Z_BUF_ERROR ? "compressed data is truncated" : "compressed data is corrupt");
        }
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return fail("unpacked data too large");
    // A stream can also end exactly on the extra byte, which leaves the loop as a success though
    // it is one over the limit.
    if (out.size() > maxBytes) return fail("unpacked data too large");
    return out;
}

}  // namespace

std::optional<std::vector<unsigned char>> inflateAuto(std::span<const unsigned char> packed,
                                                      std::size_t maxBytes, std::string* error) {
    // 15 window bits, +32: detect a zlib or gzip header by itself.
    return unpack(packed, maxBytes, error, 15 + 32);
}

std::optional<std::vector<unsigned char>> inflateRaw(std::span<const unsigned char> packed,
                                                     std::size_t maxBytes, std::string* error) {
    return unpack(packed, maxBytes, error, -15);  // negative: no header
}

}  // namespace eng
