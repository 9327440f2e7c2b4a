#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng::render {

/// The textures of one SDL renderer: one per picture file for the whole run, decoded on first use with
/// linear filtering. A file that is missing or cannot be decoded is reported once as a missing asset
/// and gives no texture (its pictures draw nothing).
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// By a draw list's texture id (an eng::images id or a registered encoded picture); null for none.
    SDL_Texture* get(int texture);
    /// By asset file name.
    SDL_Texture* file(std::string_view name);
    /// Textures decoded so far (failed files not counted).
    std::size_t size() const;
    /// Destroys every texture (the renderer is going away, or tests that change the asset folder).
    void clear();

  private:
    struct Slot {
        std::string name;  // the image behind the id when the slot was filled
        SDL_Texture* texture = nullptr;
        bool filled = false;
    };

    SDL_Texture* load(const std::string& name);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, SDL_Texture*> byName_;  // null remembers a failure
    std::vector<Slot> byImage_;                             // eng::images ids
    std::vector<Slot> byEncoded_;                           // -2 - texture id
};

}  // namespace eng::render
