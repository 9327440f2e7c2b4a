/*
 * Keeps one process-wide record of pack names asked for and arrived, so that a name reaches the
 * fetcher at most once until a reset. Without a fetcher, requests do nothing and every pack counts
 * as ready.
 */
#include "engine/base/asset_packs.h"

#include <set>

namespace eng::assets {
namespace {
struct Packs {
    PackFetcher fetcher;
    std::set<std::string, std::less<>> asked;
    std::set<std::string, std::less<>> arrived;
};

Packs& packs() {
    static Packs p;
    return p;
}
}  // namespace

void setPackFetcher(PackFetcher fetcher) {
    packs().fetcher = std::move(fetcher);
    resetPacks();
}

void requestPack(std::string_view pack) {
    Packs& p = packs();
    if (!p.fetcher || p.arrived.contains(pack) || p.asked.contains(pack)) return;
    // Marked before the fetch, so a fetcher that asks for the same pack again does not recurse.
    p.asked.emplace(pack);
    // Copied: the fetcher may answer at once, and may replace itself while it does.
    const PackFetcher fetch = p.fetcher;
    fetch(std::string(pack));
}

bool packReady(std::string_view pack) {
    const Packs& p = packs();
    return !p.fetcher || p.arrived.contains(pack);
}

void packArrived(std::string_view pack) {
    packs().arrived.emplace(pack);
}

void resetPacks() {
    packs().asked.clear();
    packs().arrived.clear();
}

}  // namespace eng::assets
