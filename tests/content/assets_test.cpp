// Every built asset is read the way the game reads it: pictures through SDL_image, sounds through
// SDL_mixer, particle descriptions, skeletons and atlases through the engine's readers.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/formats/atlas.h"
#include "engine/formats/particle_desc.h"
#include "engine/formats/skeleton_data.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = LD_TEST_ASSETS;

std::vector<std::string> assetsEnding(const std::string& ext) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        if (entry.is_regular_file() && entry.path().extension() == ext)
            names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool exists(const std::string& name) {
    return fs::is_regular_file(kAssets / name);
}

/// Decodes a picture; empty string when it is fine, else what is wrong.
std::string pictureProblem(const std::string& name, int expectWidth = 0, int expectHeight = 0) {
    // Twice the 768 x 1024 canvas, and the texture size every target GPU takes: anything bigger is a mistake.
    constexpr int kMaxSide = 2048;
    SDL_Surface* loaded = IMG_Load((kAssets / name).c_str());
    if (!loaded) return std::string("does not decode: ") + IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    const int w = loaded->w, h = loaded->h;
    SDL_FreeSurface(loaded);
    if (!rgba) return std::string("cannot be converted: ") + SDL_GetError();
    bool anyOpaque = false;
    for (int y = 0; y < h && !anyOpaque; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < w && !anyOpaque; ++x) anyOpaque = row[4 * x + 3] != 0;
    }
    SDL_FreeSurface(rgba);
    const std::string size = std::to_string(w) + " x " + std::to_string(h);
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return "size " + size;
    if (expectWidth > 0 && (w != expectWidth || h != expectHeight)) {
        return "size " + size + ", its atlas says " + std::to_string(expectWidth) + " x " +
               std::to_string(expectHeight);
    }
    if (!anyOpaque) return "fully transparent";
    return {};
}

class Content : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        eng::assets::setRoot(kAssets.string());
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        // The files' own rate and 16-bit samples, so that the seams below are measured on the samples as
        // decoded, not resampled.
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
        ASSERT_EQ(rate, 44100);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 2);
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};

TEST_F(Content, EveryPictureDecodesWithASaneSize) {
    const auto pictures = assetsEnding(".png");
    ASSERT_FALSE(pictures.empty()) << "no pictures in " << kAssets;
    for (const auto& name : pictures) {
        EXPECT_EQ(pictureProblem(name), "") << name;
    }
}

TEST_F(Content, EverySoundDecodes) {
    const auto sounds = assetsEnding(".mp3");
    ASSERT_FALSE(sounds.empty()) << "no sounds in " << kAssets;
    for (const auto& name : sounds) {
        Mix_Chunk* chunk = Mix_LoadWAV((kAssets / name).c_str());
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (!chunk) continue;
        EXPECT_GT(chunk->alen, 0u) << name;
        Mix_FreeChunk(chunk);
    }
}

// Played with loop on: the last decoded sample is followed by the first. A click is a step there that
// the sound never makes by itself. So the jump may be at most twice the largest step between neighbouring
// samples within 10 ms either side of the seam (room for the mp3 coding error), or a floor of 32
// (-60 dBFS), below which no step is heard. A seam cut at the wrong phase of a hum or a chord jumps by
// up to twice its amplitude, a hundred times its own step at the pitches these loops have.
// Every loop the sound recipes make (each is finished by their `finish_loop`).
std::vector<std::string> loopsMade() {
    std::vector<std::string> loops;
    for (const auto& entry : fs::directory_iterator(fs::path(LD_SOURCE_DIR) / "content/sound/recipes")) {
        std::ifstream recipe(entry.path());
        for (std::string line; std::getline(recipe, line);) {
            std::istringstream words(line);
            std::string word;
            if (!(words >> word) || word != "finish_loop") continue;
            while (words >> word) {
                if (word.size() > 4 && word.ends_with(".mp3")) loops.push_back(word);
            }
        }
    }
    std::sort(loops.begin(), loops.end());
    return loops;
}

TEST_F(Content, LoopsJoinWithoutAClick) {
    constexpr int kFloor = 32;
    constexpr int kNear = 441;  // 10 ms
    const std::vector<std::string> loops = loopsMade();
    for (const char* known : {"BG_MUSIC.mp3", "QRV_120521_LSWalkSFX.mp3", "QRV_120521_XRScanSnd.mp3"}) {
        EXPECT_TRUE(std::find(loops.begin(), loops.end(), known) != loops.end()) << known;
    }
    for (const std::string& name : loops) {
        Mix_Chunk* chunk = Mix_LoadWAV((kAssets / name).c_str());
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (!chunk) continue;
        const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
        const int frames = static_cast<int>(chunk->alen / 4);
        ASSERT_GT(frames, 2 * kNear) << name;
        auto at = [&](int frame, int ch) { return static_cast<int>(s[2 * frame + ch]); };
        for (int ch = 0; ch < 2; ++ch) {
            int nearStep = 0;
            for (int k = 1; k < kNear; ++k) {
                nearStep = std::max({nearStep, std::abs(at(k, ch) - at(k - 1, ch)),
                                     std::abs(at(frames - k, ch) - at(frames - k - 1, ch))});
            }
            const int jump = std::abs(at(0, ch) - at(frames - 1, ch));
            EXPECT_LE(jump, std::max(kFloor, 2 * nearStep))
                << name << " channel " << ch << ": last sample " << at(frames - 1, ch) << ", first "
                << at(0, ch) << ", largest step near the seam " << nearStep;
        }
        Mix_FreeChunk(chunk);
    }
}

TEST_F(Content, EveryParticleDescriptionLoadsWithItsTexture) {
    const auto descriptions = assetsEnding(".plist");
    ASSERT_FALSE(descriptions.empty()) << "no particle descriptions in " << kAssets;
    for (const auto& name : descriptions) {
        const auto bytes = eng::assets::read(name);
        ASSERT_TRUE(bytes.has_value()) << name;
        std::string error;
        const auto desc = eng::readParticleDesc(*bytes, &error);
        EXPECT_TRUE(desc.has_value()) << name << ": " << error;
        if (!desc) continue;
        EXPECT_TRUE(eng::loadParticleDesc(name).has_value()) << name;
        EXPECT_GT(desc->maxParticles, 0) << name;
        EXPECT_GT(desc->particleLifespan, 0) << name;
        if (desc->textureImage.empty()) {
            ASSERT_FALSE(desc->textureFileName.empty()) << name << " names no texture and embeds none";
            EXPECT_TRUE(exists(desc->textureFileName))
                << name << ": texture " << desc->textureFileName << " missing";
        }
    }
}

TEST_F(Content, EverySkeletonLoadsWithItsAtlas) {
    const auto skeletons = assetsEnding(".json");
    ASSERT_FALSE(skeletons.empty()) << "no skeletons in " << kAssets;
    for (const auto& file : skeletons) {
        const std::string name = file.substr(0, file.size() - 5);
        const auto bytes = eng::assets::read(file);
        ASSERT_TRUE(bytes.has_value()) << file;
        std::string error;
        const auto skeleton = eng::readSkeletonData(*bytes, 1.0f, &error);
        EXPECT_TRUE(skeleton.has_value()) << file << ": " << error;
        const auto atlasBytes = eng::assets::read(name + ".atlas");
        EXPECT_TRUE(atlasBytes.has_value()) << name << ".atlas missing";
        if (!skeleton || !atlasBytes) continue;
        const auto atlas = eng::readAtlas(std::span<const unsigned char>(*atlasBytes), &error);
        EXPECT_TRUE(atlas.has_value()) << name << ".atlas: " << error;
        if (!atlas) continue;
        EXPECT_TRUE(eng::loadSkeletonData(file).has_value() && eng::loadAtlas(name + ".atlas").has_value())
            << name;

        EXPECT_FALSE(atlas->pages.empty()) << name << ".atlas has no page";
        for (const auto& page : atlas->pages) {
            EXPECT_TRUE(exists(page.file)) << name << ".atlas: page " << page.file << " missing";
            if (exists(page.file)) {
                EXPECT_EQ(pictureProblem(page.file, page.width, page.height), "") << page.file;
            }
        }
        EXPECT_FALSE(skeleton->animations.empty()) << file << " has no animation";
        for (const auto& skin : skeleton->skins) {
            for (const auto& slot : skin.slots) {
                for (const auto& attachment : slot) {
                    EXPECT_NE(atlas->findRegion(attachment.region), nullptr)
                        << file << ", skin " << skin.name << ": no atlas region " << attachment.region;
                }
            }
        }
    }
}

}  // namespace
