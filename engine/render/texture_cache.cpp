/*
 * Turns picture files and embedded picture bytes into SDL textures, mostly trimmed to the part
 * that shows, and keeps them until they are released. Loader threads decode and trim, while
 * textures are made on the thread that calls the cache. A prefetched name goes from waiting_ to
 * pending_ and jobs_, its surface through done_ and ready_, and the texture ends in byName_, from
 * which the byImage_ slots are filled. mutex_ guards what the loaders touch: jobs_, done_, whole_,
 * decoder_, stopping_ and decodedBytes_. The deadline set by beginFrame() bounds how long drawing
 * waits for a picture on its way.
 */
#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/formats/cgbi_png.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/images.h"

namespace eng::render {
namespace {
// The software renderer's triangle blitter misplaces (and can crash on) pictures whose format differs
// from its target's; every renderer takes ARGB8888. Safe on any thread.
SDL_Surface* toArgb(SDL_Surface* surface, std::string* error) {
    // Takes over the surface: the same pointer comes back when the format already fits, otherwise
    // the input is freed even if the conversion fails. Null passes straight through.
    if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb && error) *error = std::string("cannot be converted: ") + SDL_GetError();
    return argb;
}

bool startsAsCgbi(const std::string& path) {
    // Only 16 bytes are read. A file that cannot be opened or is shorter than that counts as not
    // CgBI, which leaves the error to the ordinary decoding.
    std::ifstream in(path, std::ios::binary);
    unsigned char head[16] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return in.gcount() == sizeof head && isCgbiPng(head);
}

// A picture's file as it lies in memory (a file read whole, or one embedded in another). A phone-optimised
// PNG is rewritten as an ordinary one first.
SDL_Surface* decodeBytes(std::span<const unsigned char> bytes, std::string* error) {
    // Declared outside the block because `bytes` is pointed at it below: the rewritten PNG has to
    // live until decoding is over.
    std::optional<std::vector<unsigned char>> plain;
    if (isCgbiPng(bytes)) {
        std::string why;
        plain = cgbiToPng(bytes, &why);
        if (!plain) {
            *error = "a phone-optimised (CgBI) PNG that cannot be read (" + why +
                     "); export the page again as a plain PNG";
            return nullptr;
        }
        bytes = *plain;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes IMG_Load_RW close `rw` whether or not it succeeds; the bytes themselves stay the
    // caller's.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        *error = std::string("cannot be decoded: ") + IMG_GetError();
        return nullptr;
    }
    return toArgb(s, error);
}

SDL_Surface* decodeFile(const std::string& name, std::string* error) {
    const auto path = assets::path(name);
    if (!path) {
        *error = "not a plain asset name";
        return nullptr;
    }
    // A CgBI file has to be rewritten in memory, so it is read whole and sent through
    // decodeBytes(); other files are loaded by SDL_image from their path.
    if (startsAsCgbi(*path)) {
        const auto bytes = assets::read(name);
        if (!bytes) {
            *error = "cannot be read";
            return nullptr;
        }
        return decodeBytes(*bytes, error);
    }
    SDL_Surface* s = IMG_Load(path->c_str());
    if (!s) {
        *error = std::string("cannot be decoded: ") + IMG_GetError();
        return nullptr;
    }
    return toArgb(s, error);
}

// Uses up the surface on every path, so callers must not touch it afterwards. `error` is logged
// only when the surface is null; later failures log their own reason and also give null.
SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* surface, std::string_view name,
                    const std::string& error) {
    if (!surface) {
        log::missingAsset(name, error);
        return nullptr;
    }
    std::string why;
    SDL_Surface* argb = toArgb(surface, &why);
    if (!argb) {
        log::missingAsset(name, why);
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, argb);
    SDL_FreeSurface(argb);
    if (!t) {
        log::missingAsset(name, std::string("cannot be made a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// Blank pixels kept around what shows, so that filtering at its edge reads what it read in the whole
// picture.
constexpr int kTrimBorder = 2;

const Uint32* row(const SDL_Surface* s, int y) {
    // The pitch counts bytes and may be larger than the width times 4, so the offset is added
    // before the cast to pixels.
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
}

// The largest-looking opaque rectangle through the picture's middle: the opaque run of the middle row
// about the centre, grown up and down while whole. Enough for backdrops and pop-up panels.
SDL_Rect opaqueCore(const SDL_Surface* s) {
    constexpr Uint32 kAlpha = 0xff000000u;
    const int w = s->w, h = s->h, cx = w / 2, cy = h / 2;
    // An empty picture, or one whose middle pixel is not fully opaque, has no core: a frame with a
    // hole in its centre gives an empty rectangle.
    if (w == 0 || h == 0 || (row(s, cy)[cx] & kAlpha) != kAlpha) return {};
    const Uint32* mid = row(s, cy);
    int x0 = cx, x1 = cx;
    while (x0 > 0 && (mid[x0 - 1] & kAlpha) == kAlpha) --x0;
    while (x1 + 1 < w && (mid[x1 + 1] & kAlpha) == kAlpha) ++x1;
    auto whole = [&](int y) {
        const Uint32* r = row(s, y);
        for (int x = x0; x <= x1; ++x) {
            if ((r[x] & kAlpha) != kAlpha) return false;
        }
        return true;
    };
    // The width is fixed by now and rows are only added while opaque across all of it. In a 100 by
    // 80 picture whose row 40 is opaque from x 10 to 89, a row 4 that starts at x 12 stops the
    // growth at y0 = 5.
    int y0 = cy, y1 = cy;
    while (y0 > 0 && whole(y0 - 1)) --y0;
    while (y1 + 1 < h && whole(y1 + 1)) ++y1;
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// What the texture of an ARGB8888 surface keeps, and its shape; frees the surface when it makes a
// smaller one. Safe on any thread.
SDL_Surface* trim(SDL_Surface* s, TextureCache::Picture& shape, bool keepWhole) {
    shape.width = s->w;
    shape.height = s->h;
    shape.area = {0, 0, s->w, s->h};
    // Measured before any cutting, so the opaque part, like the area, is in the coordinates of the
    // whole picture even when the texture holds less.
    shape.opaque = opaqueCore(s);
    if (keepWhole) return s;
    // Starts as an inside-out box, so the first row with content sets all four sides; x1 is still
    // -1 afterwards if every texel is zero.
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* r = row(s, y);
        // The whole 32-bit value is tested, so a texel with alpha 0 but some colour left in it
        // counts as content and is kept.
        int first = 0;
        while (first < s->w && r[first] == 0) ++first;
        if (first == s->w) continue;
        // Needs no lower bound, since the row is known to have a non-zero texel at `first`.
        int last = s->w - 1;
        while (r[last] == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) {
        x0 = y0 = 0;  // nothing shows: keep a speck
        // A clear 64 by 64 picture ends as 3 by 3 once the border is added to the right and below.
        // A picture without pixels gets -1, so the kept width or height comes to 0 and the surface
        // is returned as it is.
        x1 = y1 = std::min(s->w, s->h) > 0 ? 0 : -1;
    }
    x0 = std::max(0, x0 - kTrimBorder);
    y0 = std::max(0, y0 - kTrimBorder);
    x1 = std::min(s->w - 1, x1 + kTrimBorder);
    y1 = std::min(s->h - 1, y1 + kTrimBorder);
    const SDL_Rect keep{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    // Not worth a copy, nor a picture drawn by a path of its own, for a little.
    const auto whole = static_cast<long long>(s->w) * s->h;
    // Cut only when at most nine tenths of the area remain. Of 100 by 100, a part of 95 by 95
    // gives 90250 against 90000 and stays whole; 90 by 100 gives exactly 90000 and is cut.
    if (keep.w <= 0 || keep.h <= 0 || 10LL * keep.w * keep.h > 9LL * whole) return s;
    SDL_Surface* t = SDL_CreateRGBSurfaceWithFormat(0, keep.w, keep.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!t) return s;
    for (int y = 0; y < keep.h; ++y) {
        std::copy_n(row(s, keep.y + y) + keep.x, keep.w,
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(t->pixels) + y * t->pitch));
    }
    SDL_FreeSurface(s);
    // Changed only once the smaller surface is filled, so the early returns leave an area that
    // matches the whole surface they give back.
    shape.area = keep;
    return t;
}

// Each texel's colour turned to its complement, alpha kept (see textures::inverted). A premultiplied
// texel is brought to its straight colour first; one with no alpha has none, so takes the complement of
// black, as a straight one would.
void invert(SDL_Surface* s, bool premultiplied) {
    for (int y = 0; y < s->h; ++y) {
        auto* r = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const Uint32 p = r[x];
            const Uint32 a = p >> 24;
            Uint32 out = p & 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                Uint32 c = (p >> shift) & 0xffu;
                // Adding a / 2 rounds to nearest, and the limit catches a colour larger than its
                // alpha. With c = 64 and a = 128 this is 16384 / 128 = 128, and the complement
                // stored is 127. The result is straight colour, whatever the input was.
                if (premultiplied) c = a == 0 ? 0 : std::min<Uint32>(255, (c * 255 + a / 2) / a);
                out |= (255 - c) << shift;
            }
            r[x] = out;
        }
    }
}

// Counts 4 bytes a pixel without row padding, as bytesOf() does for textures, so the two can be
// added up. Null counts as 0 in both.
std::size_t surfaceBytes(const SDL_Surface* s) {
    return s ? static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4 : 0;
}

std::size_t bytesOf(SDL_Texture* t) {
    int w = 0, h = 0;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

#ifdef __EMSCRIPTEN__
// With no loaders prefetch() returns at once and threads_ stays empty, so pictures decode on the
// calling thread when first needed.
constexpr unsigned kLoaderThreads = 0;
#else
constexpr unsigned kLoaderThreads = 2;
#endif
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer), decoder_(decodeFile) {}

TextureCache::~TextureCache() {
    // The SDL renderer must still exist here, because the textures destroyed belong to it.
    clear();
}

void TextureCache::startThreads() {
    if (!threads_.empty()) return;
    // stopThreads() leaves this true, and new threads would return at once. No loader is running
    // yet, so no lock is needed.
    stopping_ = false;
    for (unsigned i = 0; i < kLoaderThreads; ++i) {
        SDL_Thread* t = SDL_CreateThread(
            [](void* self) {
                static_cast<TextureCache*>(self)->work();
                return 0;
            },
            "picture-loader", this);
        // A thread that cannot be made is simply left out; if none can, threads_ stays empty and
        // callers decode for themselves.
        if (t) threads_.push_back(t);
    }
}

// The order matters: the flag is set under the lock, the threads are woken and joined, and only
// then are the queues emptied without it. A loader in the middle of a picture finishes it first,
// and the surface it leaves in done_ is freed here.
void TextureCache::stopThreads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (SDL_Thread* t : threads_) SDL_WaitThread(t, nullptr);
    threads_.clear();
    for (Decoded& d : done_) SDL_FreeSurface(d.surface);
    for (Decoded& d : ready_) SDL_FreeSurface(d.surface);
    done_.clear();
    ready_.clear();
    pending_.clear();
    waiting_.clear();
    sentBytes_ = 0;
    decodedBytes_ = 0;
}

void TextureCache::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Decoded d;
        d.name = std::move(jobs_.front());
        jobs_.pop_front();
        // Copied while the lock is held, like the keepWhole flag, because the calling thread may
        // change decoder_ and whole_ during the unlocked decoding.
        const Decoder decode = decoder_;
        const bool keepWhole = whole_.count(d.name) != 0;
        lock.unlock();
        d.surface = decode(d.name, &d.error);
        if (d.surface) d.surface = toArgb(d.surface, &d.error);
        if (d.surface) d.surface = trim(d.surface, d.shape, keepWhole);
        lock.lock();
        decodedBytes_ += surfaceBytes(d.surface);
        // A failed picture is handed over too, with a null surface and its error. Otherwise
        // finish() would wait for it without end, and take() could not log it.
        done_.push_back(std::move(d));
        arrived_.notify_all();
    }
}

void TextureCache::clear() {
    stopThreads();
    for (auto* map : {&byName_, &files_}) {
        for (auto& [name, h] : *map) {
            if (h.picture.texture) SDL_DestroyTexture(h.picture.texture);
        }
        map->clear();
    }
    // These slots only repeat the texture pointers of byName_, destroyed above, so they are
    // dropped without destroying anything. The inverted and encoded pictures own theirs.
    byImage_.clear();
    for (auto& [id, v] : inverted_) {
        if (v.picture.texture) SDL_DestroyTexture(v.picture.texture);
    }
    inverted_.clear();
    for (Slot& s : byEncoded_) {
        if (s.picture.texture) SDL_DestroyTexture(s.picture.texture);
    }
    byEncoded_.clear();
    encodedBytes_ = 0;
}

// byImage_ is left out, as its slots would count the textures of byName_ twice. Entries remembered
// as failures have no texture and count nothing.
std::size_t TextureCache::size() const {
    std::size_t n = 0;
    for (const auto* map : {&byName_, &files_}) {
        for (const auto& [name, h] : *map) n += h.picture.texture ? 1 : 0;
    }
    for (const Slot& s : byEncoded_) n += s.picture.texture ? 1 : 0;
    for (const auto& [id, v] : inverted_) n += v.picture.texture ? 1 : 0;
    return n;
}

std::size_t TextureCache::bytes() const {
    // Encoded slots keep no size of their own, so a running total stands in for them.
    std::size_t n = encodedBytes_;
    for (const auto* map : {&byName_, &files_}) {
        for (const auto& [name, h] : *map) n += h.bytes;
    }
    for (const auto& [id, v] : inverted_) n += v.bytes;
    return n;
}

std::size_t TextureCache::heldBytes() const {
    // The lock is for decodedBytes_, the surfaces decoded but not yet made into textures; bytes()
    // reads only what the calling thread changes.
    std::lock_guard lock(mutex_);
    return bytes() + decodedBytes_;
}

const TextureCache::Held& TextureCache::take(Decoded& d) {
    // Measured first because upload() frees the surface. The caller or the loader has already
    // added the same amount to decodedBytes_.
    const std::size_t decoded = surfaceBytes(d.surface);
    Held h;
    h.picture = d.shape;
    h.picture.texture = upload(renderer_, d.surface, d.name, d.error);
    h.bytes = bytesOf(h.picture.texture);
    d.surface = nullptr;  // upload() has let go of it
    {
        std::lock_guard lock(mutex_);
        decodedBytes_ -= std::min(decodedBytes_, decoded);
    }
    // Only a picture sent to the loaders is in pending_, and only such a one was added to
    // sentBytes_. The amount comes from the registered size, as it did on sending, not from the
    // trimmed surface; the limit keeps the unsigned total from wrapping if that size has changed
    // since.
    if (pending_.erase(d.name) != 0) {
        const images::Info& info = images::get(d.name);
        sentBytes_ -= std::min(sentBytes_, static_cast<std::size_t>(info.size.width * info.size.height * 4));
    }
    // A whole picture in place of its part: the slots that gave the part fill again.
    if (auto it = byName_.find(d.name); it != byName_.end() && it->second.picture.texture) {
        // Slots hold copies of the picture, so any left filled under this name would point at a
        // destroyed texture.
        SDL_DestroyTexture(it->second.picture.texture);
        for (Slot& s : byImage_) {
            if (s.name == d.name) s = Slot{};
        }
    }
    // A failure is stored as well, with a null texture, so the file is not decoded and logged
    // again on each draw.
    return byName_[d.name] = h;
}

// Null means the picture is still with the loaders at the deadline. Otherwise the entry comes
// back, though its texture is null if the picture failed.
const TextureCache::Held* TextureCache::load(const std::string& name) {
    if (auto it = byName_.find(name); it != byName_.end()) return &it->second;
    if (pending_.count(name) != 0) {
        if (!arrive(name, true)) return nullptr;
        return &byName_[name];
    }
    if (auto it = std::find(waiting_.begin(), waiting_.end(), name); it != waiting_.end()) {
        // Taken off the list so that sendJobs() does not have a loader decode it a second time.
        waiting_.erase(it);
    }
    Decoded d;
    d.name = name;
    d.surface = decodeFile(name, &d.error);
    bool keepWhole = false;
    {
        std::lock_guard lock(mutex_);
        keepWhole = whole_.count(name) != 0;
    }
    if (d.surface) d.surface = trim(d.surface, d.shape, keepWhole);
    {
        std::lock_guard lock(mutex_);
        // take() subtracts this again; without it the subtraction would eat into the share of
        // surfaces still waiting.
        decodedBytes_ += surfaceBytes(d.surface);
    }
    return &take(d);
}

// Moves results to ready_, which no loader touches, so that textures can be made from them without
// holding up the loaders.
void TextureCache::collect() {
    std::lock_guard lock(mutex_);
    for (Decoded& d : done_) ready_.push_back(std::move(d));
    done_.clear();
}

// Makes the texture of a picture on its way if it has been decoded by the deadline, waiting for it until
// then with `wait`. Past the deadline even a decoded picture waits for the next frame.
bool TextureCache::arrive(const std::string& name, bool wait) {
    for (;;) {
        if (Clock::now() >= deadline_) return false;
        collect();
        for (std::size_t i = 0; i < ready_.size(); ++i) {
            if (ready_[i].name != name) continue;
            Decoded d = std::move(ready_[i]);
            ready_.erase(ready_.begin() + static_cast<std::ptrdiff_t>(i));
            take(d);
            return true;
        }
        if (!wait) return false;
        std::unique_lock lock(mutex_);
        // done_ is looked at under the lock the loaders push under, so a result that came after
        // collect() is not slept through. Waking for another picture, or for nothing, just goes
        // round the loop again.
        if (done_.empty() && arrived_.wait_until(lock, deadline_) == std::cv_status::timeout) return false;
    }
}

// Pictures asked for by file name live in a map apart from byName_: decoded at once whatever the
// deadline, never trimmed, and left alone by release(), so they last until clear(). A failure is
// remembered as null.
SDL_Texture* TextureCache::file(std::string_view name) {
    const std::string key(name);
    if (auto it = files_.find(key); it != files_.end()) return it->second.picture.texture;
    std::string error;
    SDL_Surface* s = decodeFile(key, &error);
    Held h;
    if (s) {
        h.picture.width = s->w;
        h.picture.height = s->h;
        h.picture.area = {0, 0, s->w, s->h};
    }
    h.picture.texture = upload(renderer_, s, key, error);
    h.bytes = bytesOf(h.picture.texture);
    return (files_[key] = h).picture.texture;
}

SDL_Texture* TextureCache::get(int texture) {
    const Picture* p = picture(texture);
    return p ? p->texture : nullptr;
}

// Inverted variants are told apart first; then ids from 0 up index byImage_, and encoded pictures
// sit at -2 - id, so -2 is slot 0 and -5 is slot 3. The result points into the cache and should
// not be kept: a later call may grow the vector or reset the slot.
const TextureCache::Picture* TextureCache::picture(int texture) {
    if (textures::isInverted(texture)) return inverted(texture);
    if (texture >= 0) {
        const auto i = static_cast<std::size_t>(texture);
        if (i >= byImage_.size()) byImage_.resize(i + 1);
        // load() may reset slots through take() but does not resize the vector, so this reference
        // holds across the call.
        Slot& s = byImage_[i];
        const std::string& name = images::name(texture);
        // The registry may have been reset and the id reused for another file.
        if (!s.filled || s.name != name) {
            if (name.empty()) {
                // Marked as filled under the empty name, so the next call returns null without
                // coming here again.
                s = Slot{name, {}, true};
                return nullptr;
            }
            const Held* h = load(name);
            if (!h) return nullptr;  // still on its way: the slot fills when it arrives
            s = Slot{name, h->picture, true};
        }
        return s.picture.texture ? &s.picture : nullptr;
    }
    const textures::Encoded* e = textures::encoded(texture);
    if (!e) return nullptr;
    const auto i = static_cast<std::size_t>(-2 - texture);
    if (i >= byEncoded_.size()) byEncoded_.resize(i + 1);
    Slot& s = byEncoded_[i];
    // Embedded pictures are decoded on the spot, untrimmed and regardless of the deadline. The
    // slot counts as filled even if that fails, so it is tried and logged once.
    if (!s.filled) {
        s.name = e->name;
        s.filled = true;
        std::string error;
        SDL_Surface* surface = decodeBytes(e->bytes, &error);
        s.picture = {};
        if (surface) {
            s.picture.width = surface->w;
            s.picture.height = surface->h;
            s.picture.area = {0, 0, surface->w, surface->h};
        }
        s.picture.texture = upload(renderer_, surface, e->name, error);
        encodedBytes_ += bytesOf(s.picture.texture);
    }
    return s.picture.texture ? &s.picture : nullptr;
}

const TextureCache::Picture* TextureCache::inverted(int texture) {
    const textures::InvertedOf of = textures::invertedOf(texture);
    // The picture itself first: whether it exists, and its loading rules (it may still be on its way).
    if (of.texture == kNoTexture || !picture(of.texture)) return nullptr;
    const textures::Encoded* e = textures::encoded(of.texture);
    if (of.texture < 0 && !e) return nullptr;
    const std::string& name = e ? e->name : images::name(of.texture);
    auto it = inverted_.find(texture);
    // The name is compared because an id may since have come to stand for another picture; the old
    // texture is then destroyed and the entry overwritten.
    if (it != inverted_.end() && it->second.name == name) {
        return it->second.picture.texture ? &it->second.picture : nullptr;
    }
    if (it != inverted_.end() && it->second.picture.texture) SDL_DestroyTexture(it->second.picture.texture);
    std::string error;
    SDL_Surface* s = nullptr;
    // Decoded again from the source, since the texels of the first decoding are not kept. It stays
    // untrimmed: invert() turns a zero texel into 0x00ffffff, so trim() would no longer find blank
    // edges.
    s = e ? decodeBytes(e->bytes, &error) : decodeFile(name, &error);
    Inverted v;
    v.name = name;
    if (s) {
        invert(s, of.premultiplied);
        v.picture.width = s->w;
        v.picture.height = s->h;
        v.picture.area = {0, 0, s->w, s->h};
    }
    v.picture.texture = upload(renderer_, s, name, error);
    v.bytes = bytesOf(v.picture.texture);
    Inverted& held = inverted_[texture] = std::move(v);
    return held.picture.texture ? &held.picture : nullptr;
}

// Gives the picture with nothing cut off. While loaders run and patient_ is false it only orders
// the whole one and returns the part meanwhile; otherwise the whole is decoded before it returns.
// Embedded and inverted pictures are not trimmed in the first place.
const TextureCache::Picture* TextureCache::whole(int texture) {
    const Picture* p = picture(texture);
    if (!p || !p->trimmed() || texture < 0) return p;
    const std::string& name = images::name(texture);
    if (!patient_ && !threads_.empty()) {
        if (pending_.count(name) == 0) {
            {
                std::lock_guard lock(mutex_);
                // Has to come before queue(), because the loader looks the name up in whole_ when
                // it takes the job.
                whole_.insert(name);
            }
            pending_.insert(name);
            const images::Info& info = images::get(name);
            // This job goes out whatever the prefetch bound says, but it is counted, so sendJobs()
            // holds others back for it.
            sentBytes_ += static_cast<std::size_t>(info.size.width * info.size.height * 4);
            queue(name);
        }
        return p;
    }
    {
        std::lock_guard lock(mutex_);
        whole_.insert(name);
    }
    if (pending_.count(name) != 0) {
        // The name is already with the loaders, so everything pending is taken in rather than
        // decoding it twice.
        finish();
    } else {
        Decoded d;
        d.name = name;
        d.surface = decodeFile(name, &d.error);
        if (d.surface) d.surface = trim(d.surface, d.shape, true);
        {
            std::lock_guard lock(mutex_);
            decodedBytes_ += surfaceBytes(d.surface);
        }
        take(d);
    }
    // take() has reset the slots of this name, so this fills them from the new entry.
    return picture(texture);
}

// Only affects decoding from now on: a part already held stays as it is until whole() asks for
// more or release() drops it.
void TextureCache::keepWhole(std::span<const int> images) {
    std::lock_guard lock(mutex_);
    for (const int id : images) {
        if (id >= 0) whole_.insert(images::name(id));
    }
}

void TextureCache::queue(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(name);
    }
    wake_.notify_all();
}

void TextureCache::prefetch(std::span<const int> images) {
    if (kLoaderThreads == 0 || images.empty()) return;
    startThreads();
    if (threads_.empty()) return;  // no threads to be had: pictures decode when first drawn
    for (const int id : images) {
        if (id < 0) continue;
        const std::string& name = images::name(id);
        // Names held, on their way or known to have failed are passed over, so asking for the same
        // scene again adds no work.
        if (name.empty() || byName_.count(name) != 0 || pending_.count(name) != 0) continue;
        if (!images::get(name).ok) continue;  // reported already, and never drawn
        if (std::find(waiting_.begin(), waiting_.end(), name) != waiting_.end()) continue;
        waiting_.push_back(name);
    }
    sendJobs();
}

void TextureCache::setPrefetchBound(std::size_t bytes) {
    prefetchBound_ = bytes;
    sendJobs();
}

// Hands waiting pictures to the loader, in the order asked, while the bound allows.
void TextureCache::sendJobs() {
    if (waiting_.empty() || threads_.empty()) return;
    std::size_t held = heldBytes();
    bool sent = false;
    while (!waiting_.empty()) {
        const std::string& name = waiting_.front();
        const images::Info& info = images::get(name);
        const auto whole = static_cast<std::size_t>(info.size.width * info.size.height * 4);
        // SIZE_MAX means no bound. With a bound of 100 MB, 60 held and 30 sent, a picture of 12 MB
        // stops the loop, and smaller ones behind it wait too, which keeps the order asked.
        if (prefetchBound_ != SIZE_MAX && held + sentBytes_ + whole > prefetchBound_) break;
        sentBytes_ += whole;
        pending_.insert(name);
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(name);
        }
        // `name` refers to the front element, so it may only go once the job has been pushed.
        waiting_.pop_front();
        sent = true;
        held = heldBytes();
    }
    if (sent) wake_.notify_all();
}

// Returns how many pictures are still to come, whether with the loaders or held back by the bound.
std::size_t TextureCache::pump(Clock::duration budget) {
    sendJobs();
    if (pending_.empty()) return waiting_.size();
    const Clock::time_point end = Clock::now() + budget;
    collect();
    // The time is checked before each picture, so one slow upload can overrun the budget, and a
    // budget of zero takes none.
    while (!ready_.empty() && Clock::now() < end) {
        Decoded d = std::move(ready_.front());
        ready_.erase(ready_.begin());
        take(d);
    }
    // Taking pictures in makes room: one of 1000 by 1000 was counted as 4000000 bytes when sent,
    // but cut to 500 by 500 it holds 1000000.
    sendJobs();
    return pending_.size() + waiting_.size();
}

void TextureCache::beginFrame() {
    // Read before pump(), so the time spent there comes out of the 4 ms.
    const Clock::time_point now = Clock::now();
    // A large picture takes a few milliseconds to become a texture: the frame's drawing must still fit.
    pump(std::chrono::milliseconds(1));
    setDeadline(now + std::chrono::milliseconds(4));
}

// Blocks without regard to the deadline until nothing is pending. Pictures in waiting_ are not
// sent from here, so those the bound holds back are still waiting afterwards.
void TextureCache::finish() {
    while (!pending_.empty()) {
        collect();
        while (!ready_.empty()) {
            Decoded d = std::move(ready_.back());
            ready_.pop_back();
            take(d);
        }
        if (pending_.empty()) break;
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [this] { return !done_.empty(); });
    }
}

void TextureCache::release(std::span<const int> used) {
    std::unordered_set<std::string> keep;
    std::vector<bool> keepEncoded(byEncoded_.size(), false);
    for (const int id : used) {
        if (id >= 0) {
            keep.insert(images::name(id));
        } else if (id <= -2 && static_cast<std::size_t>(-2 - id) < keepEncoded.size()) {
            keepEncoded[static_cast<std::size_t>(-2 - id)] = true;
        }
    }
    for (auto it = byName_.begin(); it != byName_.end();) {
        Held& h = it->second;
        // Failed entries have no texture and stay, so that they are not tried and logged again.
        if (h.picture.texture && keep.count(it->first) == 0) {
            SDL_DestroyTexture(h.picture.texture);
            it = byName_.erase(it);
        } else {
            ++it;
        }
    }
    // Pictures still waiting for the loader that nobody wants any more are not sent.
    std::erase_if(waiting_, [&](const std::string& name) { return keep.count(name) == 0; });
    for (std::size_t i = 0; i < byEncoded_.size(); ++i) {
        Slot& s = byEncoded_[i];
        if (s.picture.texture && !keepEncoded[i]) {
            // Has to come before the texture is destroyed, since bytesOf() asks the texture for
            // its size.
            encodedBytes_ -= bytesOf(s.picture.texture);
            SDL_DestroyTexture(s.picture.texture);
            s = Slot{};
        }
    }
    // A variant goes with its picture.
    for (auto it = inverted_.begin(); it != inverted_.end();) {
        const int source = textures::invertedOf(it->first).texture;
        const bool kept = source >= 0 ? keep.count(images::name(source)) != 0
                                      : static_cast<std::size_t>(-2 - source) < keepEncoded.size() &&
                                            keepEncoded[static_cast<std::size_t>(-2 - source)];
        if (kept) {
            ++it;
            continue;
        }
        if (it->second.picture.texture) SDL_DestroyTexture(it->second.picture.texture);
        it = inverted_.erase(it);
    }
    // Slots point at textures that may be gone: they fill again from the names on next use.
    for (Slot& s : byImage_) s = Slot{};
    // The textures let go of may have made room under the bound.
    sendJobs();
}

void TextureCache::setDecoder(Decoder decoder) {
    // Everything already sent is finished with the old decoder; jobs sent later use the new one.
    // An empty function brings back decodeFile.
    finish();
    std::lock_guard lock(mutex_);
    decoder_ = decoder ? std::move(decoder) : Decoder(decodeFile);
}

}  // namespace eng::render
