/*
 * Hands out shared, read-only skeletons and atlases, calling the loader only when no earlier copy
 * is still in use; the maps hold weak pointers and so keep nothing alive themselves.
 */
#include "engine/formats/skeleton_cache.h"

#include <map>
#include <utility>

namespace eng::skeletons {
namespace {
template <class T, class Key, class Load>
std::shared_ptr<const T> shared(std::map<Key, std::weak_ptr<const T>>& held, const Key& key, Load load) {
    auto it = held.find(key);
    if (it != held.end()) {
        if (auto alive = it->second.lock()) return alive;
    }
    std::optional<T> read = load();
    // A failed load is not stored, so the next request tries the file again.
    if (!read) return nullptr;
    auto made = std::make_shared<const T>(std::move(*read));
    held[key] = made;
    return made;
}
}  // namespace

std::shared_ptr<const SkeletonData> data(const std::string& name, float scale) {
    static std::map<std::pair<std::string, float>, std::weak_ptr<const SkeletonData>> held;
    return shared(held, std::pair{name, scale}, [&] { return loadSkeletonData(name, scale); });
}

std::shared_ptr<const Atlas> atlas(const std::string& name) {
    static std::map<std::string, std::weak_ptr<const Atlas>> held;
    return shared(held, name, [&] { return loadAtlas(name); });
}

}  // namespace eng::skeletons
