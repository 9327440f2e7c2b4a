// The content rules that can be read from the built files: every leg is in its patient's skin, the
// characters' parts draw no dark rim when smoothed, tools and tap targets are big enough for a small
// finger, and the music stays well under the effects and voices.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// Level 6's bruise is a layer of its own that goes as the cut closes: the leg round the closed cut, from the
// stitches to the bandage, is plain skin. Skin and its shade are warm, less blue than green everywhere; a
// bruise's purple over them is not.
TEST_F(ContentRules, Level6LegShowsNoBruiseRoundTheClosedCut) {
    const auto seam = loadPicture("QRV_120521_V6Stitch7.png");  // centred on the cut at (387, 531)
    ASSERT_TRUE(seam.has_value());
    for (const char* name : {"QRV_120521_V6Leg1.png", "QRV_120521_V6Leg2.png"}) {
        const auto leg = loadPicture(name);  // centred at (384, 512)
        ASSERT_TRUE(leg.has_value()) << name;
        const int x0 = 387 - seam->width / 2 - (384 - leg->width / 2);
        const int y0 = (512 + leg->height / 2) - (531 + seam->height / 2);
        int purple = 0;
        for (int y = y0; y < y0 + seam->height; ++y) {
            for (int x = x0; x < x0 + seam->width; ++x) {
                const std::uint8_t* px = &leg->rgba[(static_cast<std::size_t>(y) * leg->width + x) * 4];
                if (px[3] > 0 && px[2] > px[1]) ++purple;
            }
        }
        EXPECT_EQ(purple, 0) << name << " shows " << purple << " bluish pixels round the closed cut";
    }
}

// Turned characters are drawn smoothed, which blends each texel at a part's edge with the blank texel
// beside it in straight alpha. A blank texel left black darkens the edge by a thin rim: over the face, a
// faint dark arc round the skin-coloured eyelid. So every blank texel bordering what a part shows carries
// a colour within the range of the texels it borders. A faint texel (its colour divided out of a small
// alpha, many levels off) tints the edge the same way, so it too keeps to its more opaque neighbours.
TEST_F(ContentRules, CharacterPartsBlendTowardTheirOwnColourAtTheirEdge) {
    constexpr int kSlack = 8;
    constexpr int kFaint = 64;
    for (const char* name :
         {"QRV_120521_Char1", "QRV_120521_Char2", "QRV_120521_Char3", "QRV_120521_MS_Char"}) {
        const auto text = eng::assets::read(std::string(name) + ".atlas");
        ASSERT_TRUE(text.has_value()) << name;
        const auto atlas = eng::readAtlas(std::span<const unsigned char>(*text));
        ASSERT_TRUE(atlas.has_value()) << name;
        ASSERT_EQ(atlas->pages.size(), 1U) << name;
        const auto page = loadPicture(atlas->pages[0].file);
        ASSERT_TRUE(page.has_value()) << name;
        auto texel = [&](int x, int y) {
            return &page->rgba[(static_cast<std::size_t>(y) * page->width + x) * 4];
        };
        int rims = 0, worst = 0;
        std::string where;
        for (const eng::AtlasRegion& r : atlas->regions) {
            const int w = r.rotated() ? r.height : r.width;
            const int h = r.rotated() ? r.width : r.height;
            for (int y = r.y; y < r.y + h; ++y) {
                for (int x = r.x; x < r.x + w; ++x) {
                    const std::uint8_t* own = texel(x, y);
                    if (own[3] >= kFaint) continue;
                    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
                    bool borders = false;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            if (nx < r.x || ny < r.y || nx >= r.x + w || ny >= r.y + h) continue;
                            const std::uint8_t* near = texel(nx, ny);
                            if (near[3] <= own[3]) continue;
                            borders = true;
                            for (int c = 0; c < 3; ++c) {
                                lo[c] = std::min<int>(lo[c], near[c]);
                                hi[c] = std::max<int>(hi[c], near[c]);
                            }
                        }
                    }
                    if (!borders) continue;
                    int off = 0;
                    for (int c = 0; c < 3; ++c) off = std::max({off, lo[c] - own[c], own[c] - hi[c]});
                    if (off <= kSlack) continue;
                    ++rims;
                    if (off > worst) {
                        worst = off;
                        where = r.name + " at (" + std::to_string(x - r.x) + ", " + std::to_string(y - r.y) +
                                ") is " + hex({own[0], own[1], own[2]}) + " next to " +
                                hex({lo[0], lo[1], lo[2]}) + ".." + hex({hi[0], hi[1], hi[2]});
                    }
                }
            }
        }
        EXPECT_EQ(rims, 0) << name << ": blank or faint texels unlike the edge they border, the worst "
                           << where;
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

/// CIE L*a*b* of an sRGB colour given as 0..255 channels (D65 white).
struct Lab {
    double l = 0, a = 0, b = 0;
};

Lab toLab(double r, double g, double b) {
    const auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double lr = linear(r), lg = linear(g), lb = linear(b);
    const double x = (0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / 0.95047;
    const double y = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
    const double z = (0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (t * 24389.0 / 27.0 + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

/// The largest 4-connected area (in pixels) of a picture, laid over a flat skin at the given opacity, that
/// comes out clearly lighter than the skin and washed out (little colour of its own): a pale patch. A glint,
/// a bubble or a drop is small; a see-through white wash is one big area; a strong colour (iodine, blood) is
/// no wash.
int largestPalePatch(const Picture& p, Rgb skin, double paler, double washedOut, double opacity) {
    const double skinL = toLab(skin.r, skin.g, skin.b).l;
    const auto n = static_cast<std::size_t>(p.width) * p.height;
    std::vector<std::uint8_t> pale(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* px = &p.rgba[i * 4];
        const double a = opacity * px[3] / 255.0;
        const Lab c =
            toLab(a * px[0] + (1 - a) * skin.r, a * px[1] + (1 - a) * skin.g, a * px[2] + (1 - a) * skin.b);
        pale[i] = c.l - skinL > paler && std::hypot(c.a, c.b) < washedOut ? 1 : 0;
    }
    int largest = 0;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < n; ++start) {
        if (pale[start] != 1) continue;
        int area = 0;
        pale[start] = 2;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            ++area;
            const int x = static_cast<int>(i % p.width), y = static_cast<int>(i / p.width);
            const std::size_t next[4] = {x > 0 ? i - 1 : i, x + 1 < p.width ? i + 1 : i,
                                         y > 0 ? i - p.width : i, y + 1 < p.height ? i + p.width : i};
            for (std::size_t j : next) {
                if (pale[j] == 1) {
                    pale[j] = 2;
                    stack.push_back(j);
                }
            }
        }
        largest = std::max(largest, area);
    }
    return largest;
}

// Creams rubbed in, wet skin, foam, healed spots and laser marks lie on the skin of every patient. Drawn as
// a see-through white they turn a dark leg grey or beige; they must be a soft sheen with small glints, or
// small outlined shapes. Lighter than the skin by more than kPaler L*, with less colour than kWashedOut
// (chroma; beige, grey and pale pink lie under it, iodine orange above), over more than kPatch pixels (a
// disc of about 34 units across) reads as a pale patch. Pictures named "C1..." / "C2..." are drawn for one
// skin. The levels fade these layers in and out, and fade the creams put on the skin out while they are
// rubbed in, so each is looked at part faded too: a cream drawn as one opaque white dollop would pass
// through a see-through white on its way out.
TEST_F(ContentRules, LayersOverALegShowNoPalePatchOnAnySkin) {
    constexpr double kPaler = 16.0;
    constexpr double kWashedOut = 32.0;
    constexpr int kPatch = 900;
    const std::vector<std::string> layers = {
        "V1CutInjCream1",
        "V1CutInjCream2",
        "V1CutInjCream3",
        "V1CrackCream",
        "V1StitchCream",
        "V2Cream2",
        "V2BCutLiq",
        "V3LegDrop",
        "V3LegFoam",
        "V3CreamS",
        "V3YDropSpread",
        "V4LegDust",
        "V5Cream2",
        "V5DropSkin",
        "V5C1Sojo1",
        "V5C1Sojo2",
        "V5C1Sojo3",
        "V5C2Sojo1",
        "V5C2Sojo2",
        "V5C2Sojo3",
        "V5C1ExtSkin",
        "V5C2ExtSkin",
        "V6ALOnLeg1",
        "V6ALOnLeg2",
        "V6Cream2",
        "V6Bruise",
        // put on, then faded out as they are rubbed in
        "V1NormalCream",
        "V1Cream2",
        "V2HealCream",
        "V2Cream1",
        "V3Cream",
        "V5Cream1",
        "V5UTool11Cream1",
        "V6Cream1",
    };
    std::map<int, Rgb> skin;
    for (int c : {1, 2}) {
        const auto s = characterSkin(c);
        ASSERT_TRUE(s.has_value()) << "no skin read for character " << c;
        skin[c] = *s;
    }
    for (const std::string& layer : layers) {
        const std::string name = "QRV_120521_" + layer + ".png";
        const auto p = loadPicture(name);
        ASSERT_TRUE(p.has_value()) << name;
        const std::size_t own = layer.find("C1") == 2 ? 1 : layer.find("C2") == 2 ? 2 : 0;
        for (int c : {1, 2}) {
            if (own != 0 && static_cast<int>(own) != c) continue;
            for (int percent : {100, 60, 30}) {
                const int patch = largestPalePatch(*p, skin[c], kPaler, kWashedOut, percent / 100.0);
                EXPECT_LE(patch, kPatch) << name << " at " << percent << " % over " << hex(skin[c])
                                         << " has a pale patch of " << patch << " pixels";
            }
        }
    }
}

/// The box of a picture's drawn pixels (alpha at least half), in its own units from the bottom-left.
struct Drawn {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
};

Drawn drawnBox(const Picture& p) {
    Drawn d{p.width, p.height, 0, 0, false};
    for (int row = 0; row < p.height; ++row) {
        for (int x = 0; x < p.width; ++x) {
            if (p.rgba[(static_cast<std::size_t>(row) * p.width + x) * 4 + 3] < 128) continue;
            const int y = p.height - 1 - row;
            d = {std::min(d.x0, x), std::min(d.y0, y), std::max(d.x1, x + 1), std::max(d.y1, y + 1), true};
        }
    }
    return d;
}

/// A picture where a level leaves it at rest: its centre in the level's layer, or in its tray's own
/// coordinates (from the tray's bottom-left corner) when it stands on the tray.
struct Resting {
    std::string picture;
    double x = 0, y = 0;
};

struct TrayAtRest {
    std::string level;
    Resting tray;                    ///< empty picture: the tools stand on a surface drawn in the room
    std::vector<Resting> onTray;     ///< in the tray's coordinates
    std::vector<Resting> inLayer;    ///< other resting pictures, in the layer's coordinates
    std::vector<int> standing = {};  ///< numbers (from 1) of the tools on the tray that stand on a foot
};

std::vector<Resting> numbered(const std::string& prefix, const std::vector<std::pair<double, double>>& at) {
    std::vector<Resting> out;
    for (std::size_t k = 0; k < at.size(); ++k)
        out.push_back({prefix + std::to_string(k + 1) + ".png", at[k].first, at[k].second});
    return out;
}

/// Where each level leaves its trays, the tools on them and what waits beside them.
std::vector<TrayAtRest> TraysAtRest() {
    const std::string p = "QRV_120521_";
    const Resting pump{p + "V1UTool3Bottle.png", 566, -155};
    return {
        {"1",
         {},
         {},
         {{p + "V1Tray.png", 126, 207},
          {p + "V1Tool1.png", 568, 233},
          {p + "V1Tool2.png", 569, 231},
          {p + "V1Tool3.png", 573, 234},
          {p + "V1Tool4.png", 587, 230},
          {p + "V1Tool5.png", 599, 234},
          {p + "V1Tool6.png", 593, 243},
          {p + "V1Tool7.png", 582, 237},
          {p + "V1Tool8.png", 593, 245},
          {p + "V1Tool9.png", 603, 240},
          {p + "V1Tool10.png", 570, 232},
          {p + "V1Tool11.png", 581, 231},
          pump}},
        {"2",
         {p + "CommonTray.png", 578, 225},
         numbered(p + "V2Tool", {{197, 99},
                                 {196, 91},
                                 {201, 180},
                                 {201, 159},
                                 {201, 86},
                                 {205, 100},
                                 {173, 146},
                                 {248, 192},
                                 {200, 77},
                                 {197, 109},
                                 {210, 118},
                                 {195, 95},
                                 {216, 92},
                                 {160, 123}}),
         {{p + "V1Tray.png", 112, 229}, pump, {p + "V2UTool3.png", 394, 0}},
         {3, 4, 7, 8}},
        {"3",
         {p + "CommonTray.png", 573, 79},
         numbered(p + "V3Tool", {{187, 162},
                                 {192, 165},
                                 {193, 85},
                                 {192, 162},
                                 {182, 88},
                                 {195, 148},
                                 {199, 107},
                                 {209, 79},
                                 {198, 79},
                                 {198, 69},
                                 {192, 117},
                                 {199, 113},
                                 {197, 89},
                                 {206, 133},
                                 {208, 90},
                                 {216, 117}}),
         {},
         {1, 2, 4, 6}},
        {"4",
         {p + "CommonTray.png", 578, 227},
         numbered(p + "V4Tool", {{195, 94},
                                 {191, 85},
                                 {206, 78},
                                 {194, 83},
                                 {185, 143},
                                 {189, 153},
                                 {193, 85},
                                 {186, 97},
                                 {189, 103},
                                 {206, 94},
                                 {200, 105},
                                 {209, 110},
                                 {200, 84},
                                 {191, 78},
                                 {202, 103}}),
         {{p + "V4Tray2.png", 578, 157}}},
        {"5",
         {p + "CommonTray.png", 578, 225},
         numbered(p + "V5Tool", {{213, 114},
                                 {195, 138},
                                 {136, 147},
                                 {201, 139},
                                 {194, 82},
                                 {193, 83},
                                 {194, 74},
                                 {181, 97},
                                 {180, 78},
                                 {167, 108},
                                 {217, 138},
                                 {190, 111},
                                 {176, 123}}),
         {}},
        {"6",
         {p + "CommonTray.png", 578, 37},
         numbered(p + "V6Tool", {{200, 166},
                                 {196, 111},
                                 {203, 78},
                                 {198, 83},
                                 {191, 76},
                                 {190, 117},
                                 {192, 86},
                                 {209, 136},
                                 {188, 79},
                                 {193, 80},
                                 {208, 83},
                                 {203, 137},
                                 {206, 93},
                                 {206, 101}}),
         {},
         {1, 8}},
    };
}

// Every tray and the tools on it lie whole on the screen where the level puts them at rest, plain and on a
// tall screen (the layer squeezed to 0.8 above a 100 unit strip: it shows layer y -125 .. 1155), and so do
// the pump and the spray that wait beside the trays. Half an outline (2 units) may touch the edge.
TEST_F(ContentRules, TraysAndTheirToolsRestWholeOnTheScreen) {
    constexpr double kEdge = 2;
    const std::vector<TrayAtRest> trays = TraysAtRest();
    struct Screen {
        const char* name;
        double bottom, top;
    };
    const Screen screens[] = {{"plain", 0, 1024}, {"tall", -100 / 0.8, 924 / 0.8}};
    for (const TrayAtRest& t : trays) {
        std::vector<Resting> all = t.inLayer;
        double left = 0, bottom = 0;
        if (!t.tray.picture.empty()) {
            const auto tray = loadPicture(t.tray.picture);
            ASSERT_TRUE(tray.has_value()) << t.tray.picture;
            left = t.tray.x - tray->width / 2.0;
            bottom = t.tray.y - tray->height / 2.0;
            all.push_back(t.tray);
        }
        for (const Resting& r : t.onTray) all.push_back({r.picture, left + r.x, bottom + r.y});
        for (const Resting& r : all) {
            const auto pic = loadPicture(r.picture);
            ASSERT_TRUE(pic.has_value()) << r.picture;
            const Drawn d = drawnBox(*pic);
            ASSERT_TRUE(d.any) << r.picture << " draws nothing";
            const double x0 = r.x - pic->width / 2.0 + d.x0, x1 = r.x - pic->width / 2.0 + d.x1;
            const double y0 = r.y - pic->height / 2.0 + d.y0, y1 = r.y - pic->height / 2.0 + d.y1;
            for (const Screen& s : screens) {
                EXPECT_TRUE(x0 >= -kEdge && x1 <= 768 + kEdge && y0 >= s.bottom - kEdge &&
                            y1 <= s.top + kEdge)
                    << "level " << t.level << ", " << s.name << ": " << r.picture << " at rest spans x " << x0
                    << ".." << x1 << ", y " << y0 << ".." << y1;
            }
        }
    }
}

// A tool that stands on a tray (a can, a bottle, the swab on its tip) has the tray under its foot: each drawn
// pixel of its lowest drawn row lies over the tray's drawing, never below the tray's front edge.
TEST_F(ContentRules, ToolsStandingOnATrayHaveTheTrayUnderTheirFoot) {
    const auto opaque = [](const Picture& pic, int x, int yUp) {
        if (x < 0 || x >= pic.width || yUp < 0 || yUp >= pic.height) return false;
        const std::size_t row = static_cast<std::size_t>(pic.height - 1 - yUp);
        return pic.rgba[(row * pic.width + x) * 4 + 3] >= 128;
    };
    for (const TrayAtRest& t : TraysAtRest()) {
        if (t.standing.empty()) continue;
        const auto tray = loadPicture(t.tray.picture);
        ASSERT_TRUE(tray.has_value()) << t.tray.picture;
        for (int k : t.standing) {
            const Resting& r = t.onTray.at(static_cast<std::size_t>(k - 1));
            const auto tool = loadPicture(r.picture);
            ASSERT_TRUE(tool.has_value()) << r.picture;
            const Drawn d = drawnBox(*tool);
            ASSERT_TRUE(d.any) << r.picture << " draws nothing";
            // pixel (x, y) of the tool covers the tray's pixel under its centre
            const double left = r.x - tool->width / 2.0 + 0.5, bottom = r.y - tool->height / 2.0 + 0.5;
            const int footY = static_cast<int>(std::floor(bottom + d.y0));
            int bare = 0;
            for (int x = d.x0; x < d.x1; ++x) {
                if (opaque(*tool, x, d.y0) && !opaque(*tray, static_cast<int>(std::floor(left + x)), footY))
                    ++bare;
            }
            EXPECT_EQ(bare, 0) << "level " << t.level << ": " << r.picture << " at (" << r.x << ", " << r.y
                               << ") stands on nothing at tray y " << footY;
        }
    }
}

// Level 3's bone puzzle: the nine loose pieces wait at fixed places in the pop-up's tray, and a touch takes
// the first piece whose box holds the finger; so no two boxes may overlap, or a touch on one takes another.
// The pop-up opens and closes with a back ease that overshoots to 1.1 about the screen's middle; its card
// must stay on the screen at that size.
TEST_F(ContentRules, LoosePuzzlePiecesLieApartAndTheCardStaysOnScreen) {
    constexpr double kOvershoot = 1.1;
    const std::vector<std::pair<double, double>> loose = {{604, 144}, {372, 114}, {147, 144},
                                                          {145, 321}, {427, 290}, {608, 342},
                                                          {309, 201}, {552, 248}, {279, 357}};
    const auto card = loadPicture("QRV_120521_V3PopupBG.png");
    ASSERT_TRUE(card.has_value());
    const Drawn c = drawnBox(*card);
    const double cx0 = 384 - card->width / 2.0 + c.x0, cx1 = 384 - card->width / 2.0 + c.x1;
    const double cy0 = 512 - card->height / 2.0 + c.y0, cy1 = 512 - card->height / 2.0 + c.y1;
    EXPECT_TRUE(384 - (384 - cx0) * kOvershoot >= 0 && 384 + (cx1 - 384) * kOvershoot <= 768 &&
                512 - (512 - cy0) * kOvershoot >= 0 && 512 + (cy1 - 512) * kOvershoot <= 1024)
        << "the card spans x " << cx0 << ".." << cx1 << ", y " << cy0 << ".." << cy1;
    struct Box {
        double x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (std::size_t k = 0; k < loose.size(); ++k) {
        const std::string name = "QRV_120521_V3PanObj" + std::to_string(k + 1) + ".png";
        const auto p = loadPicture(name);
        ASSERT_TRUE(p.has_value()) << name;
        const auto [x, y] = loose[k];
        boxes.push_back({x - p->width / 2.0, y - p->height / 2.0, x + p->width / 2.0, y + p->height / 2.0});
        EXPECT_TRUE(boxes.back().x0 >= cx0 && boxes.back().x1 <= cx1 && boxes.back().y0 >= cy0 &&
                    boxes.back().y1 <= cy1)
            << name << " lies outside the card";
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                << "loose pieces " << i + 1 << " and " << j + 1 << " overlap";
        }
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
