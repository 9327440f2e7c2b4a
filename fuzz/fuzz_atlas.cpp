// Texture atlases from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/formats/atlas.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<eng::Atlas> atlas =
        eng::readAtlas(std::span<const unsigned char>(data, size), &error);
    if (!atlas) {
        // A failed read must explain itself; without an atlas there is nothing more to check.
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(!atlas->pages.empty());
    for (const eng::AtlasPage& p : atlas->pages) {
        FUZZ_CHECK(p.width >= 0 && p.height >= 0 && p.width <= eng::Atlas::kMaxPageSize &&
                   p.height <= eng::Atlas::kMaxPageSize);
    }
    for (const eng::AtlasRegion& r : atlas->regions) {
        // Checked first because the index is used on pages just below.
        FUZZ_CHECK(r.page >= 0 && static_cast<std::size_t>(r.page) < atlas->pages.size());
        FUZZ_CHECK(r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0);
        const eng::AtlasPage& p = atlas->pages[static_cast<std::size_t>(r.page)];
        if (p.width > 0 && p.height > 0) {
            // A rotated region lies on its side in the page: 30 x 10 takes up 10 across and 30
            // down, so the sides swap before the bounds test.
            const int w = r.rotated() ? r.height : r.width;
            const int h = r.rotated() ? r.width : r.height;
            FUZZ_CHECK(r.x + w <= p.width && r.y + h <= p.height);
        }
        // Names are compared, not addresses, so regions sharing a name pass whichever one the
        // lookup returns.
        const eng::AtlasRegion* found = atlas->findRegion(r.name);
        FUZZ_CHECK(found != nullptr && found->name == r.name);
    }
    return 0;
}
