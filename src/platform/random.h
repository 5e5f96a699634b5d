// The one seeded random stream of the game (shakes of the tween library draw from it too).
// xoshiro128** so a seed gives the same draws on every machine.
#pragma once
#include <array>
#include <cstdint>

#include "platform/math.h"

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    // Whole number in [min, max); min >= max gives min.
    int Range(int min, int max);
    // Real in [min, max], both ends included; the ends may come in either order.
    float Range(float min, float max);
    // Uniform in the solid unit ball.
    Vector3 InsideUnitSphere();
    // The whole stream position: a replay puts a battle's draws back exactly where they were.
    using State = std::array<std::uint32_t, 4>;
    State GetState() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void SetState(const State& s) {
        for (std::size_t i = 0; i < 4; ++i) s_[i] = s[i];
    }

    // The engine's shared stream.
    static Random& Global();
    static int RangeInt(int min, int max) { return Global().Range(min, max); }
    static float RangeFloat(float min, float max) { return Global().Range(min, max); }
    static Vector3 insideUnitSphere() { return Global().InsideUnitSphere(); }

private:
    std::uint32_t s_[4];
};
