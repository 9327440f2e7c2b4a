#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>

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
    if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb && error) *error = std::string("cannot be converted: ") + SDL_GetError();
    return argb;
}

bool startsAsCgbi(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[16] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return in.gcount() == sizeof head && isCgbiPng(head);
}

SDL_Surface* decodeFile(const std::string& name, std::string* error) {
    const auto path = assets::path(name);
    if (!path) {
        *error = "not a plain asset name";
        return nullptr;
    }
    SDL_Surface* s = nullptr;
    if (startsAsCgbi(*path)) {
        const auto bytes = assets::read(name);
        if (!bytes) {
            *error = "cannot be read";
            return nullptr;
        }
        // Phone-optimised PNG: rewritten as an ordinary one first.
        std::string why;
        const auto png = cgbiToPng(*bytes, &why);
        if (!png) {
            *error = "a phone-optimised (CgBI) PNG that cannot be read (" + why +
                     "); export the page again as a plain PNG";
            return nullptr;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(png->data(), static_cast<int>(png->size()));
        s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    } else {
        s = IMG_Load(path->c_str());
    }
    if (!s) {
        *error = std::string("cannot be decoded: ") + IMG_GetError();
        return nullptr;
    }
    return toArgb(s, error);
}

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

std::size_t bytesOf(SDL_Texture* t) {
    int w = 0, h = 0;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

#ifdef __EMSCRIPTEN__
constexpr unsigned kLoaderThreads = 0;
#else
constexpr unsigned kLoaderThreads = 2;
#endif
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer), decoder_(decodeFile) {}

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::startThreads() {
    if (!threads_.empty()) return;
    stopping_ = false;
    for (unsigned i = 0; i < kLoaderThreads; ++i) {
        SDL_Thread* t = SDL_CreateThread(
            [](void* self) {
                static_cast<TextureCache*>(self)->work();
                return 0;
            },
            "picture-loader", this);
        if (t) threads_.push_back(t);
    }
}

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
}

void TextureCache::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Decoded d;
        d.name = std::move(jobs_.front());
        jobs_.pop_front();
        const Decoder decode = decoder_;
        lock.unlock();
        d.surface = decode(d.name, &d.error);
        if (d.surface) d.surface = toArgb(d.surface, &d.error);
        lock.lock();
        done_.push_back(std::move(d));
        arrived_.notify_all();
    }
}

void TextureCache::clear() {
    stopThreads();
    for (auto& [name, h] : byName_) {
        if (h.texture) SDL_DestroyTexture(h.texture);
    }
    byName_.clear();
    byImage_.clear();
    for (Slot& s : byEncoded_) {
        if (s.texture) SDL_DestroyTexture(s.texture);
    }
    byEncoded_.clear();
    encodedBytes_ = 0;
}

std::size_t TextureCache::size() const {
    std::size_t n = 0;
    for (const auto& [name, h] : byName_) n += h.texture ? 1 : 0;
    for (const Slot& s : byEncoded_) n += s.texture ? 1 : 0;
    return n;
}

std::size_t TextureCache::bytes() const {
    std::size_t n = encodedBytes_;
    for (const auto& [name, h] : byName_) n += h.bytes;
    return n;
}

SDL_Texture* TextureCache::take(const std::string& name, SDL_Surface* surface, const std::string& error) {
    SDL_Texture* t = upload(renderer_, surface, name, error);
    byName_[name] = Held{t, bytesOf(t), false};
    pending_.erase(name);
    return t;
}

SDL_Texture* TextureCache::load(const std::string& name) {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second.texture;
    if (pending_.count(name) != 0) {
        if (!arrive(name, true)) return nullptr;
        return byName_[name].texture;
    }
    std::string error;
    SDL_Surface* s = decodeFile(name, &error);
    return take(name, s, error);
}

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
            take(d.name, d.surface, d.error);
            return true;
        }
        if (!wait) return false;
        std::unique_lock lock(mutex_);
        if (done_.empty() && arrived_.wait_until(lock, deadline_) == std::cv_status::timeout) return false;
    }
}

SDL_Texture* TextureCache::file(std::string_view name) {
    const std::string key(name);
    SDL_Texture* t = load(key);
    if (auto it = byName_.find(key); it != byName_.end()) it->second.pinned = true;
    return t;
}

SDL_Texture* TextureCache::get(int texture) {
    if (texture >= 0) {
        const auto i = static_cast<std::size_t>(texture);
        if (i >= byImage_.size()) byImage_.resize(i + 1);
        Slot& s = byImage_[i];
        const std::string& name = images::name(texture);
        // The registry may have been reset and the id reused for another file.
        if (!s.filled || s.name != name) {
            if (name.empty()) {
                s = Slot{name, nullptr, true};
                return nullptr;
            }
            SDL_Texture* t = load(name);
            // Still on its way: the slot fills when it arrives.
            if (!t && byName_.find(name) == byName_.end()) return nullptr;
            s = Slot{name, t, true};
        }
        return s.texture;
    }
    const textures::Encoded* e = textures::encoded(texture);
    if (!e) return nullptr;
    const auto i = static_cast<std::size_t>(-2 - texture);
    if (i >= byEncoded_.size()) byEncoded_.resize(i + 1);
    Slot& s = byEncoded_[i];
    if (!s.filled) {
        s.name = e->name;
        s.filled = true;
        SDL_RWops* rw = SDL_RWFromConstMem(e->bytes.data(), static_cast<int>(e->bytes.size()));
        s.texture = upload(renderer_, rw ? IMG_Load_RW(rw, 1) : nullptr, e->name,
                           std::string("cannot be decoded: ") + IMG_GetError());
        encodedBytes_ += bytesOf(s.texture);
    }
    return s.texture;
}

void TextureCache::prefetch(std::span<const int> images) {
    if (kLoaderThreads == 0 || images.empty()) return;
    startThreads();
    if (threads_.empty()) return;  // no threads to be had: pictures decode when first drawn
    bool queued = false;
    for (const int id : images) {
        if (id < 0) continue;
        const std::string& name = images::name(id);
        if (name.empty() || byName_.count(name) != 0 || pending_.count(name) != 0) continue;
        if (!images::get(name).ok) continue;  // reported already, and never drawn
        pending_.insert(name);
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(name);
        }
        queued = true;
    }
    if (queued) wake_.notify_all();
}

std::size_t TextureCache::pump(Clock::duration budget) {
    if (pending_.empty()) return 0;
    const Clock::time_point end = Clock::now() + budget;
    collect();
    while (!ready_.empty() && Clock::now() < end) {
        Decoded d = std::move(ready_.front());
        ready_.erase(ready_.begin());
        take(d.name, d.surface, d.error);
    }
    return pending_.size();
}

void TextureCache::beginFrame() {
    const Clock::time_point now = Clock::now();
    pump(std::chrono::milliseconds(2));
    setDeadline(now + std::chrono::milliseconds(5));
}

void TextureCache::finish() {
    while (!pending_.empty()) {
        collect();
        while (!ready_.empty()) {
            Decoded d = std::move(ready_.back());
            ready_.pop_back();
            take(d.name, d.surface, d.error);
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
        if (h.texture && !h.pinned && keep.count(it->first) == 0) {
            SDL_DestroyTexture(h.texture);
            it = byName_.erase(it);
        } else {
            ++it;
        }
    }
    for (std::size_t i = 0; i < byEncoded_.size(); ++i) {
        Slot& s = byEncoded_[i];
        if (s.texture && !keepEncoded[i]) {
            encodedBytes_ -= bytesOf(s.texture);
            SDL_DestroyTexture(s.texture);
            s = Slot{};
        }
    }
    // Slots point at textures that may be gone: they fill again from the names on next use.
    for (Slot& s : byImage_) s = Slot{};
}

void TextureCache::setDecoder(Decoder decoder) {
    finish();
    std::lock_guard lock(mutex_);
    decoder_ = decoder ? std::move(decoder) : Decoder(decodeFile);
}

}  // namespace eng::render
