#pragma once

#include <cstdint>

namespace eng {

/// The one shared random generator. Deterministic for a given seed.
namespace random {

void seed(std::uint32_t s);
/// A uniform integer in the closed range [lo, hi]; lo when hi < lo.
int uniformInt(int lo, int hi);
/// A uniform float in [0, 1).
float uniform01();
/// A uniform float in [-1, 1], as particle variances want.
float minus1To1();

}  // namespace random
}  // namespace eng
