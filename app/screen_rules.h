#pragma once

#include <functional>

#include "engine/scene/touch.h"

namespace eng {
class Node;
}

/// The input every scene takes when it is built: the one-by-one touch listener (swallowing), the key
/// listener, the layer's listeners on, and the shared event dispatcher on again (a level's next button
/// turns it off).
void ListenToInput(eng::Node* layer, std::function<bool(const eng::Touch&)> began,
                   std::function<void(int keyCode)> keyReleased,
                   std::function<void(const eng::Touch&)> moved = nullptr,
                   std::function<void(const eng::Touch&)> ended = nullptr);

/// The tall-screen rule, applied by every scene before it places anything: on tall screens the offsets
/// become 120 and the layer's vertical scale 0.8; otherwise both offsets are 0 and the scale stays 1.
void ApplyTallScreenRule(eng::Node* layer);

/// Fits the layer above the banner once now and again every second (the retry the scenes run), and tags
/// the layer 1000. Calls AppDelegate::GetBannerHeight.
void StartBannerFit(eng::Node* layer);

/// The tag of a scene layer that fits the banner.
inline constexpr int kBannerFitTag = 1000;
