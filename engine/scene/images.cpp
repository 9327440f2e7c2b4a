/*
 * Keeps one record per picture file name: an id, a pixel size and, once asked for, an alpha mask.
 * get() is the way in: the first request probes the PNG header and stores the result, and later
 * ones find it by name. alphaAt() goes through get() first, so a mask is decoded only for a
 * picture whose header was accepted. The state is one process-wide registry without locking, so
 * calls must not overlap across threads.
 */
#include "engine/scene/images.h"

#include <array>
#include <deque>
#include <fstream>
#include <map>
#include <optional>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/formats/cgbi_png.h"
#include "engine/formats/png_alpha.h"
#include "engine/formats/png_rows.h"

namespace eng::images {
namespace {
struct Registry {
    std::map<std::string, int, std::less<>> byName;
    std::deque<std::string> names;
    // Grows in step with names, so an id indexes both. Appending to a deque leaves references to
    // its elements valid, which get() and name() rely on when they return references.
    std::deque<Info> infos;
    // Decoded on first ask; none for a picture that could not be read.
    std::map<std::string, std::optional<AlphaMask>, std::less<>> masks;
};
Registry& reg() {
    static Registry r;
    return r;
}

// Width and height from the PNG signature and IHDR chunk.
Info probe(std::string_view file) {
    Info info;
    const auto path = assets::path(file);
    if (!path) {
        log::missingAsset(file, "not a plain asset name");
        return info;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        log::missingAsset(file, "cannot be opened");
        return info;
    }
    // Room for the header chunk behind the small chunk that phone-optimised files put first.
    std::array<unsigned char, 64> h{};
    in.read(reinterpret_cast<char*>(h.data()), h.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    auto be32 = [&](std::size_t o) {
        return (std::uint32_t{h[o]} << 24) | (std::uint32_t{h[o + 1]} << 16) |
               (std::uint32_t{h[o + 2]} << 8) | std::uint32_t{h[o + 3]};
    };
    std::size_t at = 8;  // the first chunk
    // A chunk takes 12 bytes besides its data, so a first chunk with 4 data bytes moves the header
    // chunk from offset 8 to 24. Bounding the length by the bytes read keeps the sum from
    // overflowing.
    if (isCgbiPng(std::span<const unsigned char>(h.data(), got)) && be32(at) <= got) at += 12 + be32(at);
    if (got < at + 16 || !std::equal(kPngSignature.begin(), kPngSignature.end(), h.begin()) ||
        h[at + 4] != 'I' || h[at + 5] != 'H' || h[at + 6] != 'D' || h[at + 7] != 'R') {
        log::missingAsset(file, "not a PNG image");
        return info;
    }
    const std::uint32_t w = be32(at + 8), ht = be32(at + 12);
    if (w == 0 || ht == 0 || w > kPngMaxSide || ht > kPngMaxSide) {
        log::missingAsset(file, "PNG size out of range");
        return info;
    }
    info.size = {static_cast<float>(w), static_cast<float>(ht)};
    info.ok = true;
    return info;
}
}  // namespace

const Info& get(std::string_view file) {
    Registry& r = reg();
    if (auto it = r.byName.find(file); it != r.byName.end())
        return r.infos[static_cast<std::size_t>(it->second)];
    // A failed probe is stored like a good one, so the file is not opened or reported again until
    // reset().
    Info info = probe(file);
    info.id = static_cast<int>(r.names.size());
    r.names.emplace_back(file);
    r.infos.push_back(info);
    r.byName.emplace(std::string(file), info.id);
    return r.infos.back();
}

const std::string& name(int id) {
    static const std::string empty;
    Registry& r = reg();
    return id >= 0 && static_cast<std::size_t>(id) < r.names.size() ? r.names[static_cast<std::size_t>(id)]
                                                                    : empty;
}

int count() {
    return static_cast<int>(reg().names.size());
}

std::uint8_t alphaAt(std::string_view file, Vec2 local) {
    const Info& info = get(file);
    if (!info.ok || local.x < 0 || local.y < 0 || local.x >= info.size.width || local.y >= info.size.height)
        return 0;
    Registry& r = reg();
    auto it = r.masks.find(file);
    if (it == r.masks.end()) {
        std::optional<AlphaMask> mask;
        if (const auto bytes = assets::read(file)) mask = readPngAlpha(*bytes);
        it = r.masks.emplace(std::string(file), std::move(mask)).first;
    }
    if (!it->second) return 255;
    // Rows run from the top in the file, y runs up in the content.
    const int x = static_cast<int>(local.x);
    // In a picture 100 rows high, local.y 0.5 truncates to 0 and reads row 99, the bottom one.
    const int y = it->second->height - 1 - static_cast<int>(local.y);
    return it->second->at(x, y);
}

// Ids start from 0 again afterwards, and references obtained from get() or name() are no longer
// valid.
void reset() {
    Registry& r = reg();
    r.byName.clear();
    r.names.clear();
    r.infos.clear();
    r.masks.clear();
}

}  // namespace eng::images
