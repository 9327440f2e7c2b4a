#include "engine/audio/mp3_info.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace eng {
namespace {

using Bytes = std::span<const unsigned char>;

// Layer III bitrates in kbit/s by header index; 0 (free format) and 15 (bad) are refused.
constexpr std::array<int, 15> kMpeg1Kbps = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 15> kMpeg2Kbps = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
// MPEG-1 rates; MPEG-2 halves them and MPEG-2.5 quarters them.
constexpr std::array<int, 3> kMpeg1Rates = {44100, 48000, 32000};

// Far enough past a tag to get over padding that some taggers leave outside it.
constexpr std::size_t kSyncSearch = 64 * 1024;
// Consecutive frames that must chain before a sync word is believed.
constexpr int kChainToTrust = 3;

struct Frame {
    int versionBits = 0;  // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
    int sampleRate = 0;
    int samples = 0;  // per frame
    std::size_t size = 0;
    std::size_t sideInfo = 0;  // header and side information: where a Xing header starts
    bool crc = false;
};

std::optional<Frame> headerAt(Bytes data, std::size_t pos) {
    if (pos + 4 > data.size()) return std::nullopt;
    const unsigned b1 = data[pos + 1], b2 = data[pos + 2], b3 = data[pos + 3];
    if (data[pos] != 0xFF || (b1 & 0xE0) != 0xE0) return std::nullopt;
    const int versionBits = static_cast<int>((b1 >> 3) & 3);
    const unsigned layerBits = (b1 >> 1) & 3;
    const bool crc = (b1 & 1) == 0;
    const unsigned bitrateIndex = b2 >> 4;
    const unsigned rateIndex = (b2 >> 2) & 3;
    const unsigned padding = (b2 >> 1) & 1;
    if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return std::nullopt;
    }
    const bool mpeg1 = versionBits == 3;
    const bool mono = ((b3 >> 6) & 3) == 3;
    Frame f;
    f.versionBits = versionBits;
    f.sampleRate = kMpeg1Rates[rateIndex] / (mpeg1 ? 1 : versionBits == 2 ? 2 : 4);
    f.samples = mpeg1 ? 1152 : 576;
    const int bitrate = 1000 * (mpeg1 ? kMpeg1Kbps[bitrateIndex] : kMpeg2Kbps[bitrateIndex]);
    f.size = static_cast<std::size_t>((mpeg1 ? 144 : 72) * bitrate / f.sampleRate) + padding;
    f.sideInfo = 4 + static_cast<std::size_t>(mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    f.crc = crc;
    return f;
}

bool sameStream(const Frame& a, const Frame& b) {
    return a.versionBits == b.versionBits && a.sampleRate == b.sampleRate;
}

bool startsWith(Bytes data, std::size_t pos, const char* text) {
    const std::size_t n = std::strlen(text);
    return pos + n <= data.size() && std::memcmp(data.data() + pos, text, n) == 0;
}

// The end of the stream: the end of the data, or an ID3v1 tag filling the last 128 bytes.
bool atEnd(Bytes data, std::size_t pos) {
    return pos == data.size() || (pos + 128 == data.size() && startsWith(data, pos, "TAG"));
}

// Past any ID3v2 tags at the start; nothing if a tag is malformed or runs past the data.
std::optional<std::size_t> skipId3v2(Bytes data) {
    std::size_t pos = 0;
    while (startsWith(data, pos, "ID3")) {
        if (pos + 10 > data.size()) return std::nullopt;
        std::size_t size = 0;
        for (std::size_t i = 6; i < 10; ++i) {
            if (data[pos + i] & 0x80) return std::nullopt;  // sizes are sync-safe: 7 bits a byte
            size = (size << 7) | data[pos + i];
        }
        const bool footer = (data[pos + 5] & 0x10) != 0;
        pos += 10 + size + (footer ? 10 : 0);
        if (pos > data.size()) return std::nullopt;
    }
    return pos;
}

// A sync word is believed when a few frames of one stream follow each other, or reach the end.
bool chainStartsAt(Bytes data, std::size_t pos) {
    const auto first = headerAt(data, pos);
    if (!first) return false;
    for (int n = 0; n < kChainToTrust; ++n) {
        const auto f = headerAt(data, pos);
        if (!f || !sameStream(*first, *f) || pos + f->size > data.size()) return false;
        pos += f->size;
        if (atEnd(data, pos)) return true;
    }
    return true;
}

struct Gapless {
    bool infoFrame = false;  // the first frame carries no audio
    int delay = 0;
    int padding = 0;
};

Gapless readInfoFrame(Bytes data, std::size_t pos, const Frame& f) {
    Gapless g;
    const Bytes frame = data.subspan(pos, f.size);
    const auto isInfo = [&frame](std::size_t at) {
        return startsWith(frame, at, "Xing") || startsWith(frame, at, "Info");
    };
    // Encoders disagree on whether the CRC comes before the tag.
    std::size_t p = f.sideInfo;
    if (!isInfo(p)) {
        if (!f.crc || !isInfo(p + 2)) return g;
        p += 2;
    }
    g.infoFrame = true;
    if (p + 8 > frame.size()) return g;
    const unsigned flags = frame[p + 7];
    p += 8;
    if (flags & 1) p += 4;    // frame count
    if (flags & 2) p += 4;    // byte count
    if (flags & 4) p += 100;  // seek table
    if (flags & 8) p += 4;    // quality
    if (p + 24 > frame.size()) return g;
    const bool lameTag =
        startsWith(frame, p, "LAME") || startsWith(frame, p, "Lavc") || startsWith(frame, p, "Lavf");
    if (!lameTag) return g;
    // Twelve bits of encoder delay, then twelve of padding, 21 bytes into the LAME tag.
    g.delay = (frame[p + 21] << 4) | (frame[p + 22] >> 4);
    g.padding = ((frame[p + 22] & 0x0F) << 8) | frame[p + 23];
    return g;
}

}  // namespace

std::optional<double> mp3Duration(Bytes data) {
    const auto afterTag = skipId3v2(data);
    if (!afterTag) return std::nullopt;
    std::size_t pos = *afterTag;
    const std::size_t searchEnd = std::min(data.size(), pos + kSyncSearch);
    while (pos < searchEnd && !chainStartsAt(data, pos)) ++pos;
    if (pos >= searchEnd) return std::nullopt;

    const Frame first = *headerAt(data, pos);
    const Gapless gapless = readInfoFrame(data, pos, first);
    long long frames = 0;
    while (true) {
        const auto f = headerAt(data, pos);
        if (!f || !sameStream(first, *f) || pos + f->size > data.size()) break;
        ++frames;
        pos += f->size;
    }
    if (gapless.infoFrame) --frames;
    if (frames <= 0) return std::nullopt;
    const long long samples = frames * first.samples - gapless.delay - gapless.padding;
    return samples > 0 ? static_cast<double>(samples) / first.sampleRate : 0.0;
}

}  // namespace eng
