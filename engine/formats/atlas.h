#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

/// One texture of an atlas. Sizes are in pixels; 0 x 0 when the file does not say (older headers).
struct AtlasPage {
    std::string file;
    int width = 0, height = 0;
    std::string format;                ///< e.g. "RGBA8888"
    std::string minFilter, magFilter;  ///< e.g. "Linear"
    std::string repeat = "none";       ///< "none", "x", "y" or "xy"
    bool premultipliedAlpha = false;
};

/// One packed image. Pixel coordinates in its page, origin at the top-left, y down.
struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0;           ///< top-left corner in the page
    int width = 0, height = 0;  ///< the packed image upright; turned 90 or 270, it covers height x width
    int rotation = 0;           ///< degrees it is turned in the page: 0, 90 ("true"), 180 or 270
    int originalWidth = 0, originalHeight = 0;  ///< before whitespace was stripped
    int offsetX = 0, offsetY = 0;  ///< of the stripped image within the original, from bottom-left
    int index = -1;                ///< frame number, -1 when not part of a sequence

    bool rotated() const { return rotation == 90 || rotation == 270; }
};

/// A text texture atlas: page blocks (file name, then size, format, filter, repeat), each followed by
/// its regions (name, then indented rotate, xy, size, orig, offset, index; also the newer bounds and
/// offsets lines). Windows line ends are accepted.
class Atlas {
  public:
    static constexpr int kMaxPageSize = 16384;
    static constexpr std::size_t kMaxPages = 256;
    static constexpr std::size_t kMaxRegions = 100000;

    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;  ///< in file order

    /// The first region of that name (with that index, if one is given); null when there is none.
    const AtlasRegion* findRegion(std::string_view name) const;
    const AtlasRegion* findRegion(std::string_view name, int index) const;

    /// Builds the name index; done by the reader, needed again only after editing `regions` by hand.
    void buildIndex();

  private:
    std::unordered_map<std::string, std::size_t> byName_;
};

/// Reads an atlas. Negative sizes or positions, sizes beyond kMaxPageSize, regions reaching outside a page
/// whose size is known, and unknown rotations are errors.
std::optional<Atlas> readAtlas(std::span<const unsigned char> bytes, std::string* error = nullptr);
std::optional<Atlas> readAtlas(std::string_view text, std::string* error = nullptr);

/// Reads the named asset; on any failure logs one missing-asset line naming it and returns nothing.
std::optional<Atlas> loadAtlas(const std::string& name);

}  // namespace eng
