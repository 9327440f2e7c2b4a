/*
 * Checks the text atlas reader: how pages and their regions are read, looked up and refused.
 * Sample texts cover an indented form with separate xy and size lines and a newer one with
 * combined bounds. Results are compared field by field, including the defaults for fields left
 * out. The last test checks that a region has to fit its page once turned, and that the error
 * names a line.
 */
#include "engine/formats/atlas.h"

#include <gtest/gtest.h>

#include <string>

namespace eng {
namespace {

// Puts a carriage return before each newline, so one sample serves for both kinds of line ending.
std::string crlf(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The text opens with an empty line, and another one separates the pages. The second page has no
// size, and the blink entries leave out orig and offset, to bring out the defaults.
constexpr const char* kTwoPages = R"(
hero.png
size: 256,128
format: RGBA8888
filter: Linear,Nearest
repeat: none
head
  rotate: false
  xy: 2, 4
  size: 100, 120
  orig: 110, 124
  offset: 3, 1
  index: -1
arm
  rotate: true
  xy: 104, 2
  size: 40, 20
  orig: 40, 20
  offset: 0, 0
  index: -1
blink
  rotate: 90
  xy: 130, 2
  size: 10, 10
  index: 0
blink
  xy: 150, 2
  size: 10, 10
  index: 1

hero2.png
format: RGBA8888
filter: Nearest,Nearest
repeat: xy
legs
  rotate: false
  xy: 0, 0
  size: 300, 90
)";

TEST(Atlas, ReadsPagesAndRegions) {
    for (const bool windows : {false, true}) {
        std::string error;
        const std::optional<Atlas> atlas =
            readAtlas(windows ? crlf(kTwoPages) : std::string(kTwoPages), &error);
        // Stops here on failure, because the lines below dereference the result.
        ASSERT_TRUE(atlas) << error;
        ASSERT_EQ(atlas->pages.size(), 2u);
        const AtlasPage& p0 = atlas->pages[0];
        EXPECT_EQ(p0.file, "hero.png");
        EXPECT_EQ(p0.width, 256);
        EXPECT_EQ(p0.height, 128);
        EXPECT_EQ(p0.format, "RGBA8888");
        EXPECT_EQ(p0.minFilter, "Linear");
        EXPECT_EQ(p0.magFilter, "Nearest");
        EXPECT_EQ(p0.repeat, "none");
        const AtlasPage& p1 = atlas->pages[1];
        EXPECT_EQ(p1.file, "hero2.png");
        EXPECT_EQ(p1.width, 0);  // an older header without a size
        EXPECT_EQ(p1.repeat, "xy");
        // The two blink entries count as separate regions; they share a name and differ by index.
        ASSERT_EQ(atlas->regions.size(), 5u);

        const AtlasRegion* head = atlas->findRegion("head");
        ASSERT_TRUE(head);
        // A region refers to its page by position in the pages list.
        EXPECT_EQ(head->page, 0);
        EXPECT_EQ(head->x, 2);
        EXPECT_EQ(head->y, 4);
        EXPECT_EQ(head->width, 100);
        EXPECT_EQ(head->height, 120);
        EXPECT_EQ(head->originalWidth, 110);
        EXPECT_EQ(head->originalHeight, 124);
        EXPECT_EQ(head->offsetX, 3);
        EXPECT_EQ(head->offsetY, 1);
        EXPECT_EQ(head->index, -1);
        EXPECT_EQ(head->rotation, 0);
        EXPECT_FALSE(head->rotated());

        const AtlasRegion* arm = atlas->findRegion("arm");
        ASSERT_TRUE(arm);
        // "true" is read as 90 degrees, the same as the number 90 used by blink.
        EXPECT_EQ(arm->rotation, 90);
        EXPECT_TRUE(arm->rotated());
        // The size stays as written, before turning: 40 wide although the region lies on its side
        // in the page.
        EXPECT_EQ(arm->width, 40);

        const AtlasRegion* blink = atlas->findRegion("blink");
        ASSERT_TRUE(blink);
        EXPECT_EQ(blink->index, 0);  // the first of the sequence
        EXPECT_EQ(blink->rotation, 90);
        EXPECT_EQ(blink->originalWidth, 10);  // orig defaults to size
        const AtlasRegion* blink1 = atlas->findRegion("blink", 1);
        ASSERT_TRUE(blink1);
        EXPECT_EQ(blink1->x, 150);
        // An index that no entry has finds nothing, rather than falling back to the first of that
        // name.
        EXPECT_EQ(atlas->findRegion("blink", 2), nullptr);

        const AtlasRegion* legs = atlas->findRegion("legs");
        ASSERT_TRUE(legs);
        EXPECT_EQ(legs->page, 1);
        EXPECT_EQ(legs->width, 300);  // no page size, nothing to check against
        EXPECT_EQ(atlas->findRegion("tail"), nullptr);
    }
}

TEST(Atlas, ReadsTheNewerBoundsForm) {
    std::string error;
    // bounds packs xy and size into one line, and offsets packs offset and orig. Here the
    // attributes are not indented either, so indentation cannot be what marks them.
    const std::optional<Atlas> atlas = readAtlas(std::string(R"(page.png
size: 64, 64
filter: Linear, Linear
pma: true
dot
bounds: 1, 2, 10, 12
offsets: 1, 1, 12, 14
rotate: 270
)"),
                                                 &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_TRUE(atlas->pages[0].premultipliedAlpha);
    const AtlasRegion* dot = atlas->findRegion("dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->x, 1);
    EXPECT_EQ(dot->y, 2);
    EXPECT_EQ(dot->width, 10);
    EXPECT_EQ(dot->height, 12);
    EXPECT_EQ(dot->offsetX, 1);
    EXPECT_EQ(dot->originalWidth, 12);
    EXPECT_EQ(dot->originalHeight, 14);
    // Kept in degrees as given, not reduced to turned or not turned.
    EXPECT_EQ(dot->rotation, 270);
}

TEST(Atlas, RotatedRegionsMustFitTheirPageTurned) {
    // Turned, the 50 x 100 region takes up 100 x 50, which fills the page exactly; touching the
    // edges is allowed.
    const std::string fits = "p.png\nsize: 100, 50\nr\nrotate: true\nxy: 0, 0\nsize: 50, 100\n";
    EXPECT_TRUE(readAtlas(fits));
    // The same region unturned is 100 tall on a page 50 high.
    const std::string spills = "p.png\nsize: 100, 50\nr\nrotate: false\nxy: 0, 0\nsize: 50, 100\n";
    std::string error;
    EXPECT_FALSE(readAtlas(spills, &error));
    EXPECT_EQ(error, "line 3: region \"r\" reaches outside its page");
}

}  // namespace
}  // namespace eng
