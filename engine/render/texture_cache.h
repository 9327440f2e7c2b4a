#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL_rect.h>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Thread;

namespace eng::render {

/// The textures of one SDL renderer: one per picture file, with linear filtering. A file that is missing
/// or cannot be decoded is reported once as a missing asset and gives no texture (its pictures draw
/// nothing).
///
/// Pictures are decoded on first use, or ahead of it: prefetch() hands them to loader threads, which
/// decode them to surfaces, and the main thread makes the textures (pump(), or get() when the picture is
/// drawn). A picture still on its way when drawn waits until the frame's deadline at most, then draws
/// nothing that frame. release() lets go of what the scenes no longer use.
///
/// A picture's blank margins (pixels with every channel 0, which draw nothing in any blend mode) are not
/// kept: the texture holds the rest, with a blank border of its own for filtering, and Picture says where
/// it lies in the whole picture. Pictures taken by file name are kept whole.
class TextureCache {
  public:
    using Clock = std::chrono::steady_clock;

    /// A picture as the renderer draws it. Rectangles are in the whole picture's pixels, y down.
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  ///< the whole picture
        SDL_Rect area{};            ///< the part the texture holds
        SDL_Rect opaque{};          ///< a rectangle of wholly opaque pixels; empty (w 0) for none found
        bool trimmed() const { return area.x != 0 || area.y != 0 || area.w != width || area.h != height; }
    };
    /// Decodes an asset to a surface of any format, or gives null and says why. Runs on loader threads.
    using Decoder = std::function<SDL_Surface*(const std::string& name, std::string* error)>;

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// By a draw list's texture id (an eng::images id, a registered encoded picture or the inverted
    /// variant of either); null for none, or for a picture that has not arrived by the deadline. A variant
    /// is made whole, at once, the first time it is asked for, and goes when its picture is released.
    SDL_Texture* get(int texture);
    /// The same, with where the texture lies in its picture; null when get() would give null.
    const Picture* picture(int texture);
    /// The picture with a texture of all of it: SDL stretches a part of a picture a little differently
    /// from the whole, so what is drawn scaled as a rectangle copy must be whole to look the same. Such
    /// a picture is kept whole for the rest of the run. Made at once when patient, else on the loader
    /// (until it comes, the part is given).
    const Picture* whole(int texture);
    /// These images (eng::images ids) are kept whole from the first, as they are drawn turned or scaled.
    void keepWhole(std::span<const int> images);
    /// Whether whole() may make a picture at once (off the frame's clock: headless, pictures of frames).
    void setPatient(bool patient) { patient_ = patient; }
    /// By asset file name. Such textures stay for the whole run (the overlays').
    SDL_Texture* file(std::string_view name);
    /// Textures held (failed files not counted).
    std::size_t size() const;
    /// Bytes of pixels the textures held take (4 per pixel).
    std::size_t bytes() const;
    /// bytes(), and the pictures decoded but not yet made textures.
    std::size_t heldBytes() const;
    /// Destroys every texture (the renderer is going away, or tests that change the asset folder).
    void clear();

    /// Starts decoding these images (eng::images ids; others are ignored) on the loader threads, unless
    /// held or on their way already. Without threads (the browser build) does nothing.
    void prefetch(std::span<const int> images);
    /// Makes textures of decoded pictures until `budget` has passed; returns how many are still on their
    /// way.
    std::size_t pump(Clock::duration budget);
    /// Waits for every picture on its way and makes its texture.
    void finish();
    /// Pictures asked for that have no texture yet: with the loader, or held back by the prefetch bound.
    std::size_t inFlight() const { return pending_.size() + waiting_.size(); }
    /// Pictures asked for by prefetch() go to the loader only while heldBytes() and what is on its way
    /// (counted at its whole size) stay within `bytes`; the rest wait (pump() sends them once room is
    /// made). SIZE_MAX, the default, for no bound.
    void setPrefetchBound(std::size_t bytes);
    /// How long get() may wait for a picture on its way (until this time point).
    void setDeadline(Clock::time_point t) { deadline_ = t; }
    /// A frame that must not stall begins: pictures that have come get a few milliseconds, and one being
    /// drawn may wait for a few more, so that the frame with its drawing stays inside 16.7 ms.
    void beginFrame();
    /// Destroys the textures of every image and encoded picture not in `used` (draw list texture ids),
    /// except those taken by file name; failures stay remembered.
    void release(std::span<const int> used);
    /// Replaces the loader's decoder (tests: a slow stand-in). Waits for what is on its way first.
    void setDecoder(Decoder decoder);

  private:
    struct Slot {
        std::string name;  // the image behind the id when the slot was filled
        Picture picture;
        bool filled = false;
    };
    struct Held {
        Picture picture;  // a null texture remembers a failure
        std::size_t bytes = 0;
    };
    struct Decoded {
        std::string name;
        SDL_Surface* surface = nullptr;  // trimmed already
        Picture shape;                   // all but the texture
        std::string error;
    };

    struct Inverted {
        std::string name;  // the picture's name when it was made
        Picture picture;   // a null texture remembers a failure
        std::size_t bytes = 0;
    };

    const Held* load(const std::string& name);
    const Picture* inverted(int texture);
    const Held& take(Decoded& d);
    void queue(const std::string& name);
    void sendJobs();
    void collect();
    bool arrive(const std::string& name, bool wait);
    void startThreads();
    void stopThreads();
    void work();

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Held> byName_;
    std::unordered_map<std::string, Held> files_;  // by file name, whole, for the whole run
    std::vector<Slot> byImage_;                    // eng::images ids
    std::vector<Slot> byEncoded_;                  // -2 - texture id
    std::size_t encodedBytes_ = 0;
    std::unordered_map<int, Inverted> inverted_;  // by variant id

    // The loader: names wait in jobs_, decoded ones in done_; pending_ has both and those in hand.
    Decoder decoder_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, arrived_;
    std::deque<std::string> jobs_;
    std::vector<Decoded> done_;
    std::vector<Decoded> ready_;  // main thread: taken from done_, no texture yet
    std::unordered_set<std::string> pending_;
    std::deque<std::string> waiting_;  // main thread: asked for, held back by the prefetch bound
    std::size_t sentBytes_ = 0;        // main thread: whole sizes of what the loader has in hand
    std::size_t decodedBytes_ = 0;     // guarded by mutex_: surfaces in done_ and ready_
    std::size_t prefetchBound_ = SIZE_MAX;
    std::unordered_set<std::string> whole_;  // guarded by mutex_: pictures never trimmed
    bool patient_ = true;
    std::vector<SDL_Thread*> threads_;  // SDL threads, so that SDL's own per-thread state goes with them
    bool stopping_ = false;
    Clock::time_point deadline_{};
};

}  // namespace eng::render
