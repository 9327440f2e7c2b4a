// Every asset name the game's code asks for is in the built content, read from the string literals of
// its sources: a name that the content lacks is a picture, sound or effect that silently never shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/formats/skeleton_data.h"
#include "source_names.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = LD_TEST_ASSETS;

// The numbers each name pattern is formatted with: levels 1..6, patients 1..3, the random cheers, and the
// numbered pieces of each level.
constexpr NamePattern kPatterns[] = {
    {"QRV_120521_LvlLevel%d.png", 1, 6},
    {"QRV_120521_Lvl_Lvl%dSfx.mp3", 1, 6},
    {"QRV_120521_CommonVSkeleton%d.png", 1, 6},
    {"QRV_120521_CommonVSkeleton%d1.png", 1, 6},
    {"QRV_120521_Char%d", 1, 3},
    {"EventCompleteSFX%d.mp3", 1, 12},
    {"vac_snd_%d.mp3", 1, 16},
    {"EventParticle%d.plist", 1, 2},
    {"QRV_120521_V1CutInj%d.png", 1, 3},
    {"QRV_120521_V1CutInjCream%d.png", 1, 3},
    {"QRV_120521_V1Pimple%d.png", 1, 4},
    {"QRV_120521_V1Patto%d.png", 1, 2},
    {"QRV_120521_V1CuttedInjStich%d.png", 1, 5},
    {"QRV_120521_V2Pato%d.png", 1, 4},
    {"QRV_120521_V2Rashes%d.png", 1, 3},
    {"QRV_120521_V2Hair%d.png", 1, 5},
    {"QRV_120521_V2CutRash%d.png", 1, 2},
    {"QRV_120521_V2Tool%d.png", 1, 14},
    {"QRV_120521_V2Stich%d.png", 1, 6},
    {"QRV_120521_V2UTool9A%d.png", 1, 6},
    {"QRV_120521_V4Tool%d.png", 1, 15},
    {"QRV_120521_V4UTool3A%d.png", 1, 6},
    {"QRV_120521_V4Germ%d.png", 1, 4},
    {"QRV_120521_V4Pato%d.png", 1, 5},
    {"QRV_120521_V4Bone%d.png", 1, 4},
    {"QRV_120521_V3Tool%d.png", 1, 16},
    {"QRV_120521_V3Pato%d.png", 1, 3},
    {"QRV_120521_V3PanObj%d.png", 1, 9},
    {"QRV_120521_V3BoneObj%d.png", 1, 9},
    {"QRV_120521_V3Cut%d.png", 1, 6},
    {"QRV_120521_V3CloseA%d.png", 1, 5},
    {"QRV_120521_V3UTool7Anim%d.png", 1, 6},
    {"QRV_120521_V3UTool11A%d.png", 1, 7},
    {"QRV_120521_V6Tool%d.png", 1, 14},
    {"QRV_120521_V6Patto%d.png", 1, 5},
    {"QRV_120521_V6UTool3A%d.png", 1, 6},
    {"QRV_120521_V6CutO%d.png", 1, 6},
    {"QRV_120521_V6CutC%d.png", 1, 6},
    {"QRV_120521_V6UTool7A%d.png", 1, 7},
    {"QRV_120521_V6UTool8A%d.png", 1, 3},
    {"QRV_120521_V6UTool10%d.png", 1, 2},
    {"QRV_120521_V6UTool11A%d.png", 1, 2},
    {"QRV_120521_V5Tool%d.png", 1, 13},
    {"QRV_120521_V5C1Sojo%d.png", 1, 3},
    {"QRV_120521_V5C2Sojo%d.png", 1, 3},
    {"QRV_120521_V5Pato%d.png", 1, 3},
    {"QRV_120521_V5UTool4A%d.png", 1, 6},
    {"QRV_120521_V5Stitch%d.png", 1, 7},
};

// Folders below LD_SOURCE_DIR that are scanned. One renamed on disk must be renamed here too:
// literalsUnder passes over a folder that does not exist, and its names would go unchecked while
// the other folders still supply some.
constexpr std::string_view kGameDirs[] = {"app", "toolkit", "scenes", "levels"};
constexpr std::string_view kTitleCharacter = "QRV_120521_MS_Char";

// Scans the sources at the first call and keeps the result in a local static, so the GameCode
// tests share one scan and see the same sets. The SourceNames tests work on text of their own and
// do not need it.
const NamesAsked& asked() {
    static const NamesAsked names = namesAsked(literalsUnder(LD_SOURCE_DIR, kGameDirs), kPatterns);
    return names;
}

std::string list(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += "\n  " + name;
    return out;
}

// Feeds stringLiterals the cases it must tell apart: quotes inside both comment styles, a quote as
// a character literal, a digit separator, an escaped quote and a raw string with the delimiter x.
// Just the last line holds strings to report.
TEST(SourceNames, LiteralsSkipCommentsAndCharacters) {
    const auto literals = stringLiterals(
        "// \"Old.png\"\n"
        "/* \"Gone.mp3\" */ char q = '\"'; int n = 1'000;\n"
        "f(\"Tap Button.mp3\", \"a\\\"b\"); auto r = R\"x(raw \"q\")x\";\n");
    // The backslash stays in the second entry because escapes are kept as written, while the raw
    // string loses its delimiters and keeps its inner quotes.
    EXPECT_EQ(literals, (std::vector<std::string>{"Tap Button.mp3", "a\\\"b", "raw \"q\""}));
}

TEST(SourceNames, LiteralsAreSortedIntoNames) {
    // The last three must not land in any set: "count %d" has a space and so is a message, "hello"
    // has no known ending, and ".png" has nothing before its extension.
    const std::vector<std::string> literals{"A.png",     "B.mp3",    "C.plist",    "X_Char",
                                            "X_Char%d",  "Idle_eb",  "Walk_cloth", "S%d.mp3",
                                            "New%d.png", "count %d", "hello",      ".png"};
    // The range 3 to 4 shows that expansion starts at the pattern's own first number and includes
    // the last: S3.mp3 and S4.mp3, with no S1.mp3.
    constexpr NamePattern patterns[] = {{"X_Char%d", 1, 2}, {"S%d.mp3", 3, 4}};
    const auto names = namesAsked(literals, patterns);
    EXPECT_EQ(names.files, (std::set<std::string>{"A.png", "B.mp3", "C.plist", "S3.mp3", "S4.mp3"}));
    EXPECT_EQ(names.skeletons, (std::set<std::string>{"X_Char", "X_Char1", "X_Char2"}));
    EXPECT_EQ(names.animations, (std::set<std::string>{"Idle_eb", "Walk_cloth"}));
    EXPECT_EQ(names.unknownPatterns, (std::set<std::string>{"New%d.png"}));
}

TEST(GameCode, EveryNamePatternIsKnown) {
    // A literal lands here when no entry of kPatterns equals it character for character, so a new
    // numbered name in the code needs a new entry with its range.
    EXPECT_TRUE(asked().unknownPatterns.empty())
        << "name patterns without a range in kPatterns:"
        << list({asked().unknownPatterns.begin(), asked().unknownPatterns.end()});
}

TEST(GameCode, EveryNamedFileExists) {
    // Without this, a wrong source path would give empty sets and the loops below would pass with
    // nothing checked.
    ASSERT_FALSE(asked().files.empty()) << "no asset names found under " << LD_SOURCE_DIR;
    std::vector<std::string> missing;
    for (const auto& name : asked().files) {
        if (!fs::is_regular_file(kAssets / name)) missing.push_back(name);
    }
    for (const auto& name : asked().skeletons) {
        for (const char* ext : {".json", ".atlas"}) {
            if (!fs::is_regular_file(kAssets / (name + ext))) missing.push_back(name + ext);
        }
    }
    EXPECT_TRUE(missing.empty()) << "asked for by the code, missing from " << kAssets << ":" << list(missing);
}

// The patients share one set of animations, any of which a scene may set on any patient; the title
// character only ever idles.
TEST(GameCode, SkeletonsHaveEveryAnimationTheCodeSets) {
    ASSERT_FALSE(asked().animations.empty()) << "no animation names found under " << LD_SOURCE_DIR;
    // If the title character's name changed in the code alone, the exception below would match
    // nothing; this stops the test first.
    ASSERT_TRUE(asked().skeletons.contains(std::string(kTitleCharacter)));
    eng::assets::setRoot(kAssets.string());
    for (const auto& name : asked().skeletons) {
        const auto skeleton = eng::loadSkeletonData(name + ".json");
        EXPECT_TRUE(skeleton.has_value()) << name << ".json does not load";
        // The failure is already recorded; moving on keeps the empty optional from being
        // dereferenced and lets the remaining skeletons be checked.
        if (!skeleton) continue;
        const std::set<std::string> wanted =
            name == kTitleCharacter ? std::set<std::string>{"Idle_eb"} : asked().animations;
        for (const auto& animation : wanted) {
            EXPECT_GE(skeleton->findAnimation(animation), 0) << name << " has no animation " << animation;
        }
    }
}

}  // namespace
