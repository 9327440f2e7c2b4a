/*
 * Checks eng::mp3Duration on byte streams built in memory and then on encoded files. The helpers
 * lay out repeated frames and ID3v2 tags and join them, so the expected seconds follow from a
 * known number of samples. A good stream must give frames times samples per frame over the sample
 * rate, less the gap named in its Info frame. Input without a chain of Layer III frames must give
 * an empty result instead of a number.
 */
#include "engine/audio/mp3_info.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/assets.h"

namespace {

using Bytes = std::vector<unsigned char>;

// `count` frames of one header, each `size` bytes (header then zeros).
Bytes frames(std::array<unsigned char, 4> header, std::size_t size, int count) {
    // The buffer starts as zeros, so just the headers need copying in; `size` must be at least 4
    // for the last header to fit.
    Bytes out(size * static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i)
        std::copy(header.begin(), header.end(), out.begin() + static_cast<long>(size) * i);
    return out;
}

Bytes id3v2(std::size_t bodySize, bool footer) {
    Bytes tag = {'I', 'D', '3', 4, 0, static_cast<unsigned char>(footer ? 0x10 : 0)};
    // The size goes out as four bytes of seven bits, high part first: 300 becomes 0, 0, 2, 44. It
    // counts the body alone, so the ten header bytes and a ten-byte footer come on top of it.
    for (int shift = 21; shift >= 0; shift -= 7)
        tag.push_back(static_cast<unsigned char>((bodySize >> shift) & 0x7F));
    // A body full of sync-like bytes: the reader must jump over the tag, not hunt through it.
    for (std::size_t i = 0; i < bodySize; ++i) tag.push_back(i % 2 ? 0xFB : 0xFF);
    if (footer) tag.insert(tag.end(), {'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 0});
    return tag;
}

Bytes join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct HeaderCase {
    const char* name;
    std::array<unsigned char, 4> header;
    std::size_t frameSize;  // from the standard's formula, worked out by hand
    int samplesPerFrame;
    int sampleRate;
};

// A frame takes 144 * bitrate / sample rate bytes in MPEG-1 and 72 * bitrate / sample rate in
// MPEG-2 and 2.5, rounded down, plus one when padded. So 144 * 128000 / 44100 gives 417, and 72 *
// 64000 / 22050 gives 208. A size off by one would put the second header where the reader does not
// look.
const HeaderCase kHeaders[] = {
    {"mpeg1 128k 44100", {0xFF, 0xFB, 0x90, 0x00}, 417, 1152, 44100},
    {"mpeg1 128k 44100 padded", {0xFF, 0xFB, 0x92, 0x00}, 418, 1152, 44100},
    {"mpeg1 320k 48000", {0xFF, 0xFB, 0xE4, 0x00}, 960, 1152, 48000},
    {"mpeg1 32k 32000 mono crc", {0xFF, 0xFA, 0x18, 0xC0}, 144, 1152, 32000},
    {"mpeg2 64k 22050", {0xFF, 0xF3, 0x80, 0x00}, 208, 576, 22050},
    {"mpeg2 160k 24000", {0xFF, 0xF3, 0xE4, 0x00}, 480, 576, 24000},
    {"mpeg2.5 8k 8000", {0xFF, 0xE3, 0x18, 0x00}, 72, 576, 8000},
    {"mpeg2.5 160k 11025", {0xFF, 0xE3, 0xE0, 0x00}, 1044, 576, 11025},
};

TEST(Mp3Duration, WalksFramesOfEveryVersion) {
    for (const auto& c : kHeaders) {
        SCOPED_TRACE(c.name);
        // The product is a whole number that a double holds exactly, so the division rounds once
        // and the exact comparison below is fair.
        const double expected = 7.0 * c.samplesPerFrame / c.sampleRate;
        EXPECT_EQ(eng::mp3Duration(frames(c.header, c.frameSize, 7)), expected);
    }
}

TEST(Mp3Duration, SkipsTagsAndStopsAtTrailingData) {
    const Bytes stream = frames(kHeaders[0].header, 417, 10);
    const double expected = 10 * 1152 / 44100.0;
    // An ID3v1 tag is a fixed 128 bytes that begin with "TAG".
    Bytes id3v1 = {'T', 'A', 'G'};
    id3v1.resize(128, 'x');
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"id3v2 tag", join(id3v2(300, false), stream)},
        {"id3v2 tag with footer", join(id3v2(50, true), stream)},
        {"two id3v2 tags", join(join(id3v2(20, false), id3v2(40, false)), stream)},
        {"zero padding after the tag", join(join(id3v2(20, false), Bytes(700, 0)), stream)},
        {"id3v1 tag at the end", join(stream, id3v1)},
        {"junk at the end", join(stream, Bytes(1000, 0x55))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eng::mp3Duration(c.data), expected);
    }
}

TEST(Mp3Duration, InfoFrameIsNotAudioAndItsGapIsTakenOff) {
    // Six frames go in but five count as sound, since the first one is turned into the Info frame.
    Bytes stream = frames(kHeaders[0].header, 417, 6);
    // Stereo MPEG-1: the Info header follows 32 bytes of side information.
    const std::size_t info = 4 + 32;
    std::memcpy(stream.data() + info, "Info", 4);
    stream[info + 7] = 0x01;  // only the frame count follows
    // Eight bytes of name and flags, then the four-byte frame count. The count stays zero here, so
    // the five frames expected below come from walking the stream.
    const std::size_t lame = info + 8 + 4;
    std::memcpy(stream.data() + lame, "LAME3.100", 9);
    // Delay 576 (0x240), padding 1000 (0x3E8), twelve bits each.
    stream[lame + 21] = 0x24;
    // The middle byte is shared: its high half ends the delay (0x24, 0) and its low half begins
    // the padding (3, 0xE8).
    stream[lame + 22] = 0x03;
    stream[lame + 23] = 0xE8;
    EXPECT_EQ(eng::mp3Duration(stream), (5 * 1152 - 576 - 1000) / 44100.0);

    // The three gap bytes stay in place, so this also shows that they are ignored once the tag's
    // name is gone.
    std::memcpy(stream.data() + lame, "none", 4);  // an Info frame without a LAME tag: no gap known
    EXPECT_EQ(eng::mp3Duration(stream), 5 * 1152 / 44100.0);
}

TEST(Mp3Duration, RefusesWhatIsNotLayerThree) {
    const std::string text = "Just some text\nthat is called .mp3\n";
    // The header promises 100 body bytes, 110 in all, but the data ends after 60.
    Bytes truncatedTag = id3v2(100, false);
    truncatedTag.resize(60);
    // The headers differ from a good one in a single field. In the last case a 417-byte frame does
    // fit in the data, but the next header sits at byte 300, so byte 417 holds a zero where a
    // frame should start.
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"text", Bytes(text.begin(), text.end())},
        {"bad bitrate", frames({0xFF, 0xFB, 0xF0, 0x00}, 417, 5)},
        {"free format", frames({0xFF, 0xFB, 0x00, 0x00}, 417, 5)},
        {"reserved sample rate", frames({0xFF, 0xFB, 0x9C, 0x00}, 417, 5)},
        {"reserved version", frames({0xFF, 0xEB, 0x90, 0x00}, 417, 5)},
        {"layer II", frames({0xFF, 0xFD, 0x90, 0x00}, 417, 5)},
        {"a lone partial frame", frames(kHeaders[0].header, 200, 1)},
        {"only a tag", id3v2(100, false)},
        {"a tag longer than the file", truncatedTag},
        {"frames that do not chain",
         join(frames(kHeaders[0].header, 300, 1), frames(kHeaders[0].header, 300, 4))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(eng::mp3Duration(c.data).has_value());
    }
}

TEST(Mp3Duration, EncodedFilesLastAsLongAsTheirSource) {
    eng::assets::setRoot(AUDIO_TEST_SOUNDS);
    // The source is 0.3 s. Gapless files come out exact to a sample; without an Info frame the encoder's
    // delay (1105 samples) and last partial frame stay in.
    const struct {
        // The margin is one sample at the file's own rate; for the tagged file the range runs from
        // the delay alone to the delay plus one whole 1152-sample frame.
        const char* file;
        double low, high;
    } cases[] = {
        {"beep.mp3", 0.3 - 1 / 44100.0, 0.3 + 1 / 44100.0},
        {"beep_mpeg2.mp3", 0.3 - 1 / 22050.0, 0.3 + 1 / 22050.0},
        {"beep_mpeg25.mp3", 0.3 - 1 / 11025.0, 0.3 + 1 / 11025.0},
        {"beep_vbr_crc.mp3", 0.3 - 1 / 44100.0, 0.3 + 1 / 44100.0},
        {"beep_stereo_tagged.mp3", 0.3 + 1105 / 44100.0, 0.3 + (1105 + 1152) / 44100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = eng::assets::read(c.file);
        // Both results are optional, so they are asserted before being dereferenced.
        ASSERT_TRUE(bytes.has_value());
        const auto seconds = eng::mp3Duration(*bytes);
        ASSERT_TRUE(seconds.has_value());
        EXPECT_GE(*seconds, c.low);
        EXPECT_LE(*seconds, c.high);
    }
}

}  // namespace
