#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/images.h"

namespace eng::render {
namespace {
SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* surface, std::string_view name) {
    if (!surface) {
        log::missingAsset(name, std::string("cannot be decoded: ") + IMG_GetError());
        return nullptr;
    }
    // The software renderer's triangle blitter misplaces (and can crash on) pictures whose format differs
    // from its target's; every renderer takes ARGB8888.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb != surface) SDL_FreeSurface(surface);
    if (!argb) {
        log::missingAsset(name, std::string("cannot be converted: ") + SDL_GetError());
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
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [name, t] : byName_) {
        if (t) SDL_DestroyTexture(t);
    }
    byName_.clear();
    byImage_.clear();
    for (Slot& s : byEncoded_) {
        if (s.texture) SDL_DestroyTexture(s.texture);
    }
    byEncoded_.clear();
}

std::size_t TextureCache::size() const {
    std::size_t n = 0;
    for (const auto& [name, t] : byName_) n += t ? 1 : 0;
    for (const Slot& s : byEncoded_) n += s.texture ? 1 : 0;
    return n;
}

SDL_Texture* TextureCache::load(const std::string& name) {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    SDL_Texture* t = nullptr;
    if (const auto path = assets::path(name)) {
        t = upload(renderer_, IMG_Load(path->c_str()), name);
    } else {
        log::missingAsset(name, "not a plain asset name");
    }
    byName_.emplace(name, t);
    return t;
}

SDL_Texture* TextureCache::file(std::string_view name) {
    if (auto it = byName_.find(std::string(name)); it != byName_.end()) return it->second;
    return load(std::string(name));
}

SDL_Texture* TextureCache::get(int texture) {
    if (texture >= 0) {
        const auto i = static_cast<std::size_t>(texture);
        if (i >= byImage_.size()) byImage_.resize(i + 1);
        Slot& s = byImage_[i];
        const std::string& name = images::name(texture);
        // The registry may have been reset and the id reused for another file.
        if (!s.filled || s.name != name) {
            s.name = name;
            s.texture = name.empty() ? nullptr : load(name);
            s.filled = true;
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
        s.texture = upload(renderer_, rw ? IMG_Load_RW(rw, 1) : nullptr, e->name);
    }
    return s.texture;
}

}  // namespace eng::render
