#pragma once

#include <memory>

namespace eng {
class Node;
}

/// The application shell: start-up, going to the background and back, the banner fit.
class AppDelegate {
  public:
    AppDelegate();
    ~AppDelegate();  // shuts the audio engine down

    /// Red, green, blue and alpha 8 bits, depth 24, stencil 8, no multisampling.
    struct GLContextAttrs {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamplingCount = 0;
    };
    static GLContextAttrs initGLContextAttrs() { return {}; }

    /// Configures the view and the audio and runs the loading screen.
    bool applicationDidFinishLaunching();
    /// Stops the frame loop, then pauses all audio.
    void applicationDidEnterBackground();
    /// Restarts the frame loop, then resumes all audio.
    void applicationWillEnterForeground();

    /// The banner fit: on a layer scaled 0.8..0.81 vertically, anchors it at (0.5, 0) with y 100 and
    /// takes the banner's share of the screen height off its vertical scale.
    static void GetBannerHeight(eng::Node* layer);
};

/// Called once when the platform loads the native side: one debug line tagged "main", then the shell,
/// which the platform starts.
std::unique_ptr<AppDelegate> NativeInit();
