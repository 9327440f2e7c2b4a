// The content rules that can be read from the built files: every leg is in its patient's skin, tools and
// tap targets are big enough for a small finger, and the music stays well under the effects and voices.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/formats/atlas.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = LD_TEST_ASSETS;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

double distance(Rgb a, Rgb b) {
    return std::sqrt(static_cast<double>((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                                         (a.b - b.b) * (a.b - b.b)));
}

std::string hex(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

/// A picture as RGBA bytes, rows top to bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

std::optional<Picture> loadPicture(const std::string& name) {
    SDL_Surface* loaded = IMG_Load((kAssets / name).c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    Picture p{s->w, s->h, std::vector<std::uint8_t>(static_cast<std::size_t>(s->w) * s->h * 4)};
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        std::copy(row, row + s->w * 4, p.rgba.begin() + static_cast<std::ptrdiff_t>(y) * s->w * 4);
    }
    SDL_FreeSurface(s);
    return p;
}

/// The most frequent colour among the fully opaque pixels of a rectangle: for a leg or a limb, its skin
/// (outlines, shading and marks are each a smaller share).
std::optional<Rgb> dominantColour(const Picture& p, int x0, int y0, int w, int h) {
    std::map<std::uint32_t, int> counts;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
            if (px[3] == 255) ++counts[(px[0] << 16) | (px[1] << 8) | px[2]];
        }
    }
    if (counts.empty()) return std::nullopt;
    const auto best = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return Rgb{static_cast<int>(best->first >> 16), static_cast<int>((best->first >> 8) & 0xFF),
               static_cast<int>(best->first & 0xFF)};
}

/// A patient's skin: the dominant colour of the bare lower leg in the character's packed page.
std::optional<Rgb> characterSkin(int character) {
    const std::string name = "QRV_120521_Char" + std::to_string(character);
    const auto text = eng::assets::read(name + ".atlas");
    if (!text) return std::nullopt;
    const auto atlas = eng::readAtlas(std::span<const unsigned char>(*text));
    if (!atlas) return std::nullopt;
    const eng::AtlasRegion* leg = atlas->findRegion("leg_lower_L");
    if (!leg || leg->page >= static_cast<int>(atlas->pages.size())) return std::nullopt;
    const auto page = loadPicture(atlas->pages[static_cast<std::size_t>(leg->page)].file);
    if (!page) return std::nullopt;
    const int w = leg->rotated() ? leg->height : leg->width;
    const int h = leg->rotated() ? leg->width : leg->height;
    return dominantColour(*page, leg->x, leg->y, w, h);
}

std::vector<std::string> assetsMatching(const std::regex& pattern) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && std::regex_match(name, pattern)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ContentRules : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        eng::assets::setRoot(kAssets.string());
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};

// Characters 1 and 3 share the "...1" leg pictures, character 2 has the "...2" ones. A small distance
// leaves room for rounding in the renderer; neighbouring skins of the palette are 60 and more apart.
TEST_F(ContentRules, EveryLegIsInItsPatientsSkin) {
    constexpr double kNear = 12.0;
    std::map<int, Rgb> skin;
    for (int c = 1; c <= 3; ++c) {
        const auto s = characterSkin(c);
        ASSERT_TRUE(s.has_value()) << "no skin read for character " << c;
        skin[c] = *s;
    }
    ASSERT_LT(distance(skin[1], skin[3]), kNear) << "characters 1 and 3 share their leg pictures";
    const auto legs = assetsMatching(std::regex(R"(QRV_120521_V\d+Z?Leg([12])\.png)"));
    ASSERT_FALSE(legs.empty());
    for (const std::string& name : legs) {
        const int variant = name[name.size() - 5] - '0';
        const auto p = loadPicture(name);
        ASSERT_TRUE(p.has_value()) << name;
        const auto leg = dominantColour(*p, 0, 0, p->width, p->height);
        ASSERT_TRUE(leg.has_value()) << name;
        for (int c : variant == 2 ? std::vector<int>{2} : std::vector<int>{1, 3}) {
            EXPECT_LT(distance(*leg, skin[c]), kNear)
                << name << " is " << hex(*leg) << ", character " << c << "'s skin " << hex(skin[c]);
        }
    }
}

// A four-year-old's fingertip covers about 100 units. Where the picture is the hit box (every tray tool,
// and the held tools that are touched where they rest), neither side may be smaller.
TEST_F(ContentRules, ToolsAndTapTargetsFitAFingertip) {
    constexpr int kFingertip = 100;
    std::vector<std::string> targets = assetsMatching(std::regex(R"(QRV_120521_V\d+Tool\d+\.png)"));
    ASSERT_FALSE(targets.empty());
    for (const char* held : {"QRV_120521_V1UTool11.png", "QRV_120521_V1UTool3.png", "QRV_120521_V1UTool8.png",
                             "QRV_120521_V1UTool81.png", "QRV_120521_V1UTool9.png",
                             "QRV_120521_V1UTool10.png", "QRV_120521_CommnVIndicator.png"}) {
        targets.emplace_back(held);
    }
    for (const std::string& name : targets) {
        const auto p = loadPicture(name);
        ASSERT_TRUE(p.has_value()) << name;
        EXPECT_GE(std::min(p->width, p->height), kFingertip)
            << name << " is " << p->width << " x " << p->height;
    }
}

/// RMS level of a whole decoded sound in dBFS.
std::optional<double> rmsDb(const std::string& name) {
    Mix_Chunk* chunk = Mix_LoadWAV((kAssets / name).c_str());
    if (!chunk) return std::nullopt;
    const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
    const std::size_t n = chunk->alen / sizeof(Sint16);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
    Mix_FreeChunk(chunk);
    if (n == 0) return std::nullopt;
    return 10.0 * std::log10(std::max(sum / static_cast<double>(n), 1e-9) / (32768.0 * 32768.0));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The music plays under everything; effects and voices must stand clearly above it (about 6 dB is the
// aim; 4 is the least that still reads as "under").
TEST_F(ContentRules, TheMusicSitsWellUnderTheEffectsAndVoices) {
    constexpr double kUnder = 4.0;
    const std::regex voice(R"(vac_snd_\d+\.mp3|.*TitleVac.*\.mp3|.*_Lvl_Lvl\d+Sfx\.mp3)");
    const auto music = rmsDb("BG_MUSIC.mp3");
    ASSERT_TRUE(music.has_value());
    std::vector<double> effects, voices;
    for (const std::string& name : assetsMatching(std::regex(R"(.*\.mp3)"))) {
        if (name == "BG_MUSIC.mp3") continue;
        const auto level = rmsDb(name);
        ASSERT_TRUE(level.has_value()) << name;
        (std::regex_match(name, voice) ? voices : effects).push_back(*level);
    }
    ASSERT_FALSE(effects.empty());
    ASSERT_FALSE(voices.empty());
    EXPECT_LE(*music, median(effects) - kUnder)
        << "music " << *music << " dBFS, effects' median " << median(effects);
    EXPECT_LE(*music, median(voices) - kUnder)
        << "music " << *music << " dBFS, voices' median " << median(voices);
}

}  // namespace
