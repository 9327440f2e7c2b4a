// Skeleton JSON from arbitrary bytes, loaded by the runtime over a small fixed atlas and posed for a
// few frames of every animation: constraints, inheritance, meshes and deform keys meet hostile numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/formats/skeleton_data.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/skeleton_animation.h"
#include "fuzz/fuzz_check.h"

namespace {

// The static local runs its lambda on the first call and hands back the same path afterwards, so
// the setup cost is paid once per process. The process id in the name keeps parallel fuzzing
// processes from overwriting each other's files. It also sets the asset root, so it has to run
// before anything is loaded by bare file name.
const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        const auto d =
            std::filesystem::temp_directory_path() / ("ld_fuzz_pose_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        // Region a is plain, while m is rotated and has an original size larger than its packed
        // one, so attachments can meet both the simple and the rotated, trimmed case.
        std::ofstream(d / "f.atlas")
            << "f.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
               "a\n  xy: 0, 0\n  size: 16, 16\nm\n  rotate: true\n  xy: 16, 0\n  size: 32, 16\n"
               "  orig: 40, 20\n  offset: 2, 3\n";
        // The page only needs a PNG header for its size.
        const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,  0, 0,
                                     13,   'I', 'H', 'D', 'R',  0,    0,    0,    64, 0, 0,
                                     0,    64,  8,   6,   0,    0,    0,    0,    0,  0, 0};
        // Binary mode keeps the line-ending bytes of the signature unchanged on platforms that
        // translate text output.
        std::ofstream(d / "f.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
        eng::assets::setRoot(d.string());
        eng::log::setQuiet(true);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = folder();
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // create reads it; truncation drops the tail of a longer previous input.
    std::ofstream(dir / "f.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::optional<eng::SkeletonData> d =
        eng::readSkeletonData(std::span<const unsigned char>(data, size), 1.0f, nullptr);
    auto s = eng::SkeletonAnimation::create("f.json", "f.atlas");
    // Both routes see the same bytes and must agree: accepting on one side and rejecting on the
    // other is a failure, while rejection by both just ends this input.
    FUZZ_CHECK(s->loaded() == d.has_value());
    if (!d) return 0;
    eng::DrawList list;
    for (const eng::AnimationData& anim : d->animations) {
        FUZZ_CHECK(s->setAnimation(0, anim.name, true));
        // The steps add up: for a 2 s animation the total goes 0, 0.37, about 0.387, then about
        // 2.387, past the end of the looped track.
        for (const float dt : {0.0f, 0.37f, 1.0f / 60.0f, anim.duration}) {
            s->step(dt);
            list.clear();
            s->draw(list, s->nodeToWorld(), 1);
            const auto n = static_cast<int>(list.vertices().size());
            for (const eng::DrawBatch& b : list.batches()) {
                for (std::uint32_t i = 0; i < b.indexCount; ++i) {
                    // Indices count from the batch's first vertex. With firstVertex 8 and
                    // vertexCount 4, index 3 passes and means vertex 11, so the list must hold at
                    // least 12.
                    const int index = list.indices()[b.firstIndex + i];
                    FUZZ_CHECK(index >= 0 && static_cast<std::uint32_t>(index) < b.vertexCount);
                    FUZZ_CHECK(static_cast<int>(b.firstVertex) + index < n);
                }
            }
        }
    }
    for (const eng::SkinData& skin : d->skins) FUZZ_CHECK(s->setSkin(skin.name));
    return 0;
}
