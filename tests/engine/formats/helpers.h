#pragma once

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace formats_test {

inline std::vector<unsigned char> bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

inline std::string base64(std::span<const unsigned char> in) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size and not as a subtraction, so an empty input cannot wrap around.
    // After the loop 0, 1 or 2 bytes are left.
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (unsigned{in[i]} << 16) | (unsigned{in[i + 1]} << 8) | in[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    // One byte left gives two digits and two pads: 0x4D becomes 19 and 16, so "TQ==".
    if (i + 1 == in.size()) {
        const unsigned v = unsigned{in[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        const unsigned v = (unsigned{in[i]} << 16) | (unsigned{in[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

/// Packs `repeat` copies of `in` with zlib's deflate: windowBits 15 + 16 writes gzip, 15 writes zlib.
inline std::vector<unsigned char> deflateBytes(std::span<const unsigned char> in, int windowBits,
                                               std::size_t repeat = 1) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::vector<unsigned char> out;
    unsigned char buf[16384];
    for (std::size_t r = 0; r < repeat; ++r) {
        // deflate moves next_in forward, so each round points it back at the same input.
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        // Only the last round finishes, which makes all copies one stream. With repeat 0 nothing
        // is written, not even a header.
        const int flush = r + 1 == repeat ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        // A full buffer means more output may be waiting. The last round also goes on until
        // Z_STREAM_END, or the end of the stream could be lost.
        do {
            z.next_out = buf;
            z.avail_out = sizeof buf;
            rc = deflate(&z, flush);
            out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    deflateEnd(&z);
    return out;
}

inline void put32(std::vector<unsigned char>& to, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) to.push_back(static_cast<unsigned char>(v >> s));
}

/// Appends one PNG chunk of `type` holding `data`, with its length and a correct CRC.
inline void pngChunk(std::vector<unsigned char>& out, const char* type, std::span<const unsigned char> data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + from, static_cast<uInt>(out.size() - from))));
}

/// A PNG as phone build tools rewrite it: the CgBI chunk first, then a header for `width` x `height`
/// of `colorType` (6 RGBA, 2 RGB) at `depth` bits, and `rows` (each with its filter byte, pixels in
/// blue-green-red(-alpha) order, premultiplied) packed as bare deflate. CRCs are correct.
inline std::vector<unsigned char> cgbiPng(std::uint32_t width, std::uint32_t height,
                                          std::span<const unsigned char> rows, int colorType = 6,
                                          int depth = 8) {
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&](const char* type, const std::vector<unsigned char>& data) { pngChunk(out, type, data); };
    chunk("CgBI", {0x50, 0x00, 0x20, 0x06});
    std::vector<unsigned char> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(),
                  {static_cast<unsigned char>(depth), static_cast<unsigned char>(colorType), 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", deflateBytes(rows, -15));
    chunk("IEND", {});
    return out;
}

/// A property list whose root dict holds `body` (a run of <key>/<value> pairs).
inline std::string plistDict(std::string_view body) {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>)") +
           std::string(body) + "</dict></plist>\n";
}

// A binary property list put together by hand: a header, objects, an offset table and the trailer
// (offset and reference widths of one byte, the object count, the top object, the table's offset).
struct BinaryList {
    BinaryList() {
        const std::string_view magic = "bplist00";
        bytes.assign(magic.begin(), magic.end());
    }
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> offsets;
    // Returns the object's index, which is how containers refer to it. Offsets are kept in one
    // byte, so objects must start below 256.
    int add(std::initializer_list<unsigned char> object) {
        offsets.push_back(static_cast<unsigned char>(bytes.size()));
        bytes.insert(bytes.end(), object);
        return static_cast<int>(offsets.size()) - 1;
    }
    int ascii(const std::string& s) {
        offsets.push_back(static_cast<unsigned char>(bytes.size()));
        // A low half of 15 marks a longer count, so a name of 15 characters already takes the
        // other branch, which holds up to 255.
        if (s.size() < 15) {
            bytes.push_back(static_cast<unsigned char>(0x50 | s.size()));
        } else {  // longer counts follow the marker as an integer object
            bytes.insert(bytes.end(), {0x5F, 0x10, static_cast<unsigned char>(s.size())});
        }
        bytes.insert(bytes.end(), s.begin(), s.end());
        return static_cast<int>(offsets.size()) - 1;
    }
    // Leaves the list itself unchanged. top is an index returned by add or ascii; the table's own
    // offset must also fit in one byte.
    std::vector<unsigned char> finish(int top) const {
        std::vector<unsigned char> out = bytes;
        const auto table = static_cast<unsigned char>(out.size());
        out.insert(out.end(), offsets.begin(), offsets.end());
        const unsigned char trailer[32] = {
            0, 0, 0, 0, 0, 0, 1, 1,                                           //
            0, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(offsets.size()),  //
            0, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(top),             //
            0, 0, 0, 0, 0, 0, 0, table};
        out.insert(out.end(), trailer, trailer + 32);
        return out;
    }
};

}  // namespace formats_test
