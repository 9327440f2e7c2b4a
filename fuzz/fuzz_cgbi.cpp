// Phone-optimised PNGs from arbitrary bytes: what is read must come out as an ordinary PNG of the same
// size whose data unpacks to exactly its rows.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/formats/cgbi_png.h"
#include "engine/formats/inflate.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> in(data, size);
    std::string error;
    const auto png = eng::cgbiToPng(in, &error);
    if (!png) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(eng::isCgbiPng(in) && !eng::isCgbiPng(*png));
    const std::span<const unsigned char> out(*png);
    FUZZ_CHECK(out.size() > 45 && out[12] == 'I' && out[15] == 'R');
    auto be32 = [&](std::size_t at) {
        return (std::size_t{out[at]} << 24) | (std::size_t{out[at + 1]} << 16) |
               (std::size_t{out[at + 2]} << 8) | out[at + 3];
    };
    const std::size_t w = be32(16), h = be32(20), length = be32(33);
    FUZZ_CHECK(w > 0 && h > 0 && 41 + length <= out.size());
    const auto rows = eng::inflateAuto(out.subspan(41, length), (w * 4 + 1) * h + 1, &error);
    FUZZ_CHECK(rows && rows->size() == (w * 4 + 1) * h);
    return 0;
}
