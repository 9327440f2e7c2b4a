/*
 * All draws share one Mersenne Twister, so results depend on the seed and on the order of calls.
 */
#include "engine/base/random.h"

#include <random>

namespace eng::random {
namespace {
std::mt19937& engine() {
    static std::mt19937 gen(5489u);
    return gen;
}
}  // namespace

void seed(std::uint32_t s) {
    engine().seed(s);
}

int uniformInt(int lo, int hi) {
    // The distribution requires lo <= hi; this path draws nothing from the generator.
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(engine());
}

float uniform01() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine());
}

float minus1To1() {
    return uniform01() * 2.0f - 1.0f;
}

}  // namespace eng::random
