/*
 * Computes each easing curve straight from its formula, keeping no state between calls. The
 * quadratic, cubic and exponential in-out curves switch formula at one half, where both sides meet
 * at 0.5.
 */
#include "platform/ease.h"

#include <cmath>

namespace {
constexpr float kHalfPi = 1.57079632679f;
constexpr float kPi = 3.14159265359f;
}  // namespace

float EaseValue(Ease ease, float p) {
    // The ends are returned exactly because InExpo's formula would give 2^-10 at 0; progress
    // outside the range is clamped too.
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return p;
        case Ease::InQuad: return p * p;
        case Ease::OutQuad: return p * (2 - p);
        case Ease::InOutQuad: {
            if (p < 0.5f) return 2 * p * p;
            // For p = 0.75, q is 0.5 and the result is 1 - 0.25 / 2 = 0.875.
            float q = 2 - 2 * p;
            return 1 - q * q / 2;
        }
        case Ease::InCubic: return p * p * p;
        case Ease::OutCubic: {
            float q = 1 - p;
            return 1 - q * q * q;
        }
        case Ease::InOutCubic: {
            if (p < 0.5f) return 4 * p * p * p;
            float q = 2 - 2 * p;
            return 1 - q * q * q / 2;
        }
        case Ease::InSine: return 1 - std::cos(p * kHalfPi);
        case Ease::OutSine: return std::sin(p * kHalfPi);
        case Ease::InOutSine: return (1 - std::cos(p * kPi)) / 2;
        case Ease::InExpo: return std::exp2(10 * p - 10);
        case Ease::OutExpo: return 1 - std::exp2(-10 * p);
        case Ease::InOutExpo:
            return p < 0.5f ? std::exp2(20 * p - 10) / 2 : (2 - std::exp2(10 - 20 * p)) / 2;
    }
    return p;
}
