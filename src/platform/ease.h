// Easing curves for tweens: progress p in [0, 1] to eased progress. Every curve maps 0 to 0 and
// 1 to 1 exactly, so a tween's last update lands on its end value.
#pragma once
#include <cstdint>

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,  // the default of a single tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
};

float EaseValue(Ease ease, float p);
