/*
 * Parses text atlases line by line into pages and regions, and finds regions by name.
 * Reader::run() treats a line without a colon as a page or region name and sends the other
 * non-blank lines to pageField() or regionField(). A region is held aside until the next name, a
 * blank line or the end of the text; finishRegion() then fills in defaults, checks it against its
 * page and stores it. The name index is built last, and loadAtlas() adds file reading and failure
 * reports.
 */
#include "engine/formats/atlas.h"

#include <array>
#include <charconv>
#include <system_error>

#include "engine/base/assets.h"
#include "engine/base/log.h"

namespace eng {

const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    // The pointer leads into `regions`, so it dangles once that vector reallocates.
    return it == byName_.end() ? nullptr : &regions[it->second];
}

const AtlasRegion* Atlas::findRegion(std::string_view name, int index) const {
    // A scan is needed because the name index holds one position per name, not one per frame.
    for (const AtlasRegion& r : regions) {
        if (r.index == index && r.name == name) return &r;
    }
    return nullptr;
}

void Atlas::buildIndex() {
    byName_.clear();
    // try_emplace keeps the first entry: two regions named "run" at positions 3 and 4 leave 3 in
    // the index.
    for (std::size_t i = 0; i < regions.size(); ++i) byName_.try_emplace(regions[i].name, i);
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// "a, b, c" into its trimmed parts; at most N of them, more is an error.
template <std::size_t N>
std::optional<std::size_t> split(std::string_view s, std::array<std::string_view, N>& out) {
    std::size_t n = 0;
    while (true) {
        const std::size_t comma = s.find(',');
        // Tested before the write, so with N = 2 the text "a, b, c" fails on the third pass
        // instead of writing past the array. An empty text still counts as one empty part, so a
        // successful result is at least 1.
        if (n == N) return std::nullopt;
        out[n++] = trim(s.substr(0, comma));
        if (comma == std::string_view::npos) return n;
        s.remove_prefix(comma + 1);
    }
}

constexpr std::size_t kMaxBytes = 16u * 1024u * 1024u;

// Good for one run() only, since the finished atlas is moved out and the line counter is not
// reset. The error string is held by reference and must outlive the reader.
class Reader {
  public:
    explicit Reader(std::string& error) : error_(error) {}

    std::optional<Atlas> run(std::string_view text) {
        if (text.size() > kMaxBytes) return fail("file too large");
        // A UTF-8 byte order mark would otherwise become part of the first page's file name.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        bool inPage = false;
        while (!text.empty() || lineNo_ == 0) {
            const std::size_t nl = text.find('\n');
            const std::string_view line = trim(text.substr(0, nl));
            text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
            ++lineNo_;
            if (line.empty()) {
                if (!finishRegion()) return std::nullopt;
                // After a blank line the next bare name starts a page; without one it would be
                // taken as another region.
                inPage = false;
                continue;
            }
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) {
                if (!finishRegion()) return std::nullopt;
                if (!inPage) {
                    if (atlas_.pages.size() >= Atlas::kMaxPages) return fail("too many pages");
                    atlas_.pages.emplace_back();
                    atlas_.pages.back().file = std::string(line);
                    inPage = true;
                } else {
                    // finishRegion() has just stored the previous region, so the size here covers
                    // all regions before this one.
                    if (atlas_.regions.size() >= Atlas::kMaxRegions) return fail("too many regions");
                    region_ = AtlasRegion{};
                    region_->name = std::string(line);
                    // A position rather than a pointer, because `pages` may reallocate as more are
                    // added.
                    region_->page = static_cast<int>(atlas_.pages.size()) - 1;
                    regionLine_ = lineNo_;
                }
                continue;
            }
            if (!inPage) return fail("a setting before any page name");
            const std::string_view key = trim(line.substr(0, colon));
            const std::string_view value = trim(line.substr(colon + 1));
            // Settings belong to the page until its first region name, and to the current region
            // from then on.
            if (!(region_ ? regionField(key, value) : pageField(key, value))) return std::nullopt;
        }
        if (!finishRegion()) return std::nullopt;
        if (atlas_.pages.empty()) return fail("no pages");
        atlas_.buildIndex();
        return std::move(atlas_);
    }

  private:
    std::nullopt_t fail(std::string_view why) {
        error_ = "line " + std::to_string(lineNo_) + ": " + std::string(why);
        return std::nullopt;
    }

    bool failBool(std::string_view why) {
        fail(why);
        return false;
    }

    // Exactly N integers, each within [lo, hi].
    template <std::size_t N>
    bool ints(std::string_view value, std::array<int, N>& out, int lo, int hi) {
        std::array<std::string_view, N> parts;
        const std::optional<std::size_t> n = split(value, parts);
        if (!n || *n != N) return failBool("expected " + std::to_string(N) + " numbers");
        for (std::size_t i = 0; i < N; ++i) {
            const char* first = parts[i].data();
            const char* last = first + parts[i].size();
            int v = 0;
            const auto [ptr, ec] = std::from_chars(first, last, v);
            // The whole part must be consumed: "12px" stops at the 'p' and is refused. An empty
            // part, as in "4,,5", fails too.
            if (parts[i].empty() || ec != std::errc() || ptr != last) return failBool("not a whole number");
            if (v < lo || v > hi) return failBool("number out of range");
            out[i] = v;
        }
        return true;
    }

    bool pageField(std::string_view key, std::string_view value) {
        AtlasPage& page = atlas_.pages.back();
        if (key == "size") {
            std::array<int, 2> v{};
            if (!ints(value, v, 0, Atlas::kMaxPageSize)) return false;
            page.width = v[0];
            page.height = v[1];
        } else if (key == "format") {
            page.format = std::string(value);
        } else if (key == "filter") {
            std::array<std::string_view, 2> v;
            const std::optional<std::size_t> n = split(value, v);
            if (!n) return failBool("expected two filters");
            page.minFilter = std::string(v[0]);
            // A single filter name serves for both minification and magnification.
            page.magFilter = std::string(*n == 2 ? v[1] : v[0]);
        } else if (key == "repeat") {
            page.repeat = std::string(value);
        } else if (key == "pma") {
            // Any value other than exactly "true" turns the flag off.
            page.premultipliedAlpha = value == "true";
        }
        // Anything else (scale, and settings of later versions) does not change how a page is read.
        return true;
    }

    bool regionField(std::string_view key, std::string_view value) {
        AtlasRegion& r = *region_;
        constexpr int kMax = Atlas::kMaxPageSize;
        if (key == "rotate") {
            if (value == "false" || value == "0")
                r.rotation = 0;
            else if (value == "true" || value == "90")
                r.rotation = 90;
            else if (value == "180")
                r.rotation = 180;
            else if (value == "270")
                r.rotation = 270;
            else
                return failBool("unknown rotation");
        } else if (key == "xy") {
            std::array<int, 2> v{};
            if (!ints(value, v, 0, kMax)) return false;
            r.x = v[0];
            r.y = v[1];
        } else if (key == "size") {
            std::array<int, 2> v{};
            if (!ints(value, v, 0, kMax)) return false;
            r.width = v[0];
            r.height = v[1];
        } else if (key == "bounds") {
            std::array<int, 4> v{};
            if (!ints(value, v, 0, kMax)) return false;
            r.x = v[0];
            r.y = v[1];
            r.width = v[2];
            r.height = v[3];
        } else if (key == "orig") {
            std::array<int, 2> v{};
            if (!ints(value, v, 0, kMax)) return false;
            r.originalWidth = v[0];
            r.originalHeight = v[1];
            // Notes that the size was given, so finishRegion() keeps even an explicit 0, 0 instead
            // of replacing it.
            hasOrig_ = true;
        } else if (key == "offset") {
            std::array<int, 2> v{};
            if (!ints(value, v, -kMax, kMax)) return false;
            r.offsetX = v[0];
            r.offsetY = v[1];
        } else if (key == "offsets") {
            std::array<int, 4> v{};
            if (!ints(value, v, -kMax, kMax)) return false;
            // The range above has to admit negative offsets, so the two sizes need their own test:
            // "-2, 3, 64, 64" passes, "0, 0, -1, 64" does not.
            if (v[2] < 0 || v[3] < 0) return failBool("negative size");
            r.offsetX = v[0];
            r.offsetY = v[1];
            r.originalWidth = v[2];
            r.originalHeight = v[3];
            hasOrig_ = true;
        } else if (key == "index") {
            std::array<int, 1> v{};
            if (!ints(value, v, -1, 1000000)) return false;
            r.index = v[0];
        }
        // split, pad and later additions are not used for drawing here.
        return true;
    }

    bool finishRegion() {
        // Having no open region counts as success, which lets run() call this at every boundary
        // without checking.
        if (!region_) return true;
        AtlasRegion r = std::move(*region_);
        region_.reset();
        if (!hasOrig_) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        // Must be cleared for each region, or the next one without an original size would keep 0 x
        // 0.
        hasOrig_ = false;
        const AtlasPage& page = atlas_.pages[static_cast<std::size_t>(r.page)];
        // A quarter turn swaps the sides. A 30 x 50 region turned 90 covers 50 x 30, so at x = 80
        // it ends at 130 and fails on a page 128 wide, though 80 + 30 would have fitted.
        // Coordinates and sizes are each capped at kMaxPageSize, so the sums cannot overflow an
        // int.
        const int w = r.rotated() ? r.height : r.width;
        const int h = r.rotated() ? r.width : r.height;
        // A page with either side left at 0 has no known size, so the bounds test is skipped.
        if (page.width > 0 && page.height > 0 && (r.x + w > page.width || r.y + h > page.height)) {
            // By now the reader has moved on to a later line; this points the message back at the
            // region's name.
            lineNo_ = regionLine_;
            return failBool("region \"" + r.name + "\" reaches outside its page");
        }
        atlas_.regions.push_back(std::move(r));
        return true;
    }

    std::string& error_;
    Atlas atlas_;
    std::optional<AtlasRegion> region_;
    bool hasOrig_ = false;
    std::size_t lineNo_ = 0;
    std::size_t regionLine_ = 0;
};

}  // namespace

std::optional<Atlas> readAtlas(std::string_view text, std::string* error) {
    std::string why;
    std::optional<Atlas> atlas = Reader(why).run(text);
    // The caller's string is written only on failure and keeps its old content on success.
    if (!atlas && error) *error = why;
    return atlas;
}

std::optional<Atlas> readAtlas(std::span<const unsigned char> bytes, std::string* error) {
    // Views the same bytes as text without copying them.
    return readAtlas(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

std::optional<Atlas> loadAtlas(const std::string& name) {
    const std::optional<std::vector<unsigned char>> bytes = assets::read(name);
    if (!bytes) return std::nullopt;  // already reported by the asset reader
    std::string why;
    std::optional<Atlas> atlas = readAtlas(*bytes, &why);
    // Covers parse failures only, with the line number and reason from the reader as the
    // explanation.
    if (!atlas) log::missingAsset(name, why);
    return atlas;
}

}  // namespace eng
