/*
 * Holds the stream in four words that Seed fills and NextU32 advances; every ranged draw goes
 * through NextU32. Draws are not one per call: an empty integer range takes none and
 * InsideUnitSphere takes three per attempt. Adding or dropping a call therefore shifts all later
 * results of that stream.
 */
#include "platform/random.h"

#include "platform/engine.h"

namespace {
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances seed in place, so a and b differ and the state cannot become all zero,
    // from which NextU32 would return 0 forever.
    std::uint64_t a = SplitMix(seed), b = SplitMix(seed);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t Random::NextU32() {
    std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    if (min >= max) return min;
    // The subtraction is done in 64 bits because max - min can exceed an int. For Range(0, 10), a
    // draw of 0x80000000 picks 5.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift maps 32 random bits onto the span without a modulo.
    std::uint64_t pick = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(pick));
}

float Random::Range(float min, float max) {
    if (min > max) {
        float t = min;
        min = max;
        max = t;
    }
    // 24 bits over 2^24 - 1 so that both ends can come out.
    float u = static_cast<float>(NextU32() >> 8) / 16777215.f;
    float v = min + (max - min) * u;
    // Rounding in the line above can land just past max.
    return v > max ? max : v;
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        // Points of the cube outside the ball are thrown away, which keeps the density even; about
        // half pass.
        Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.SqrMagnitude() <= 1.f) return p;
    }
}

Random& Random::Global() { return Engine::Current().random(); }
