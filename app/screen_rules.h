#pragma once

namespace eng {
class Node;
}

/// The tall-screen rule, applied by every scene before it places anything: on tall screens the offsets
/// become 120 and the layer's vertical scale 0.8; otherwise both offsets are 0 and the scale stays 1.
void ApplyTallScreenRule(eng::Node* layer);

/// Fits the layer above the banner once now and again every second (the retry the scenes run), and tags
/// the layer 1000. Calls AppDelegate::GetBannerHeight.
void StartBannerFit(eng::Node* layer);

/// The tag of a scene layer that fits the banner.
inline constexpr int kBannerFitTag = 1000;
