/*
 * Walks asset packs through their states in eng::assets: unknown, asked for, arrived. A pack
 * becomes ready through packArrived(), not through requestPack() itself, and with no fetcher set
 * every pack counts as ready. The fetcher is shared by the process, and setting a new one forgets
 * the packs that had arrived.
 */
#include "engine/base/asset_packs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AssetPacks : public testing::Test {
  protected:
    // The fetchers hold references to a test's local variables, so none may stay set once that
    // test returns.
    void TearDown() override { eng::assets::setPackFetcher(nullptr); }
};

TEST_F(AssetPacks, WithoutAFetcherEveryPackIsThereAndNothingIsAsked) {
    eng::assets::setPackFetcher(nullptr);
    eng::assets::requestPack("level1");
    EXPECT_TRUE(eng::assets::packReady("level1"));
    EXPECT_TRUE(eng::assets::packReady("anything"));
}

TEST_F(AssetPacks, APackIsAskedForOnceAndIsThereOnlyOnceItHasCome) {
    std::vector<std::string> asked;
    eng::assets::setPackFetcher([&](const std::string& pack) { asked.push_back(pack); });
    EXPECT_FALSE(eng::assets::packReady("front"));
    eng::assets::requestPack("front");
    eng::assets::requestPack("front");  // on its way: not again
    EXPECT_EQ(asked, std::vector<std::string>{"front"});
    EXPECT_FALSE(eng::assets::packReady("front"));
    eng::assets::packArrived("front");
    EXPECT_TRUE(eng::assets::packReady("front"));
    eng::assets::requestPack("front");  // there: not again
    EXPECT_EQ(asked, std::vector<std::string>{"front"});
    // A new fetcher starts afresh.
    eng::assets::setPackFetcher([&](const std::string& pack) { asked.push_back(pack + "!"); });
    EXPECT_FALSE(eng::assets::packReady("front"));
    eng::assets::requestPack("front");
    EXPECT_EQ(asked.back(), "front!");
}

TEST_F(AssetPacks, AFetcherMayAnswerAtOnce) {
    int asked = 0;
    eng::assets::setPackFetcher([&](const std::string& pack) {
        ++asked;
        // packArrived() is called here while requestPack() is still running, so the pack is ready
        // when that call returns.
        eng::assets::packArrived(pack);  // the page had it already
    });
    eng::assets::requestPack("levels");
    EXPECT_TRUE(eng::assets::packReady("levels"));
    eng::assets::requestPack("levels");
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(eng::assets::packReady("level2"));
}

}  // namespace
