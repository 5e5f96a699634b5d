// Shapes of punches, shakes and jump arcs. A punch or shake is split into (int)(vibrato x duration)
// segments (at least 2), computed in float; fading ones rise in length, d_i = D*2(i+1)/(n(n+1)),
// so the early, strong swings are quick. Punch targets come from a closed formula; shake targets
// are a random walk of angles, two draws per target but the last (2n - 2 from the shared stream).
#include <algorithm>
#include <cmath>

#include "platform/random.h"
#include "platform/tween_internal.h"

namespace tween_detail {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;

// End of segment i as a fraction of the whole.
float SegmentEnd(int n, bool rising, int i) {
    if (i >= n - 1) return 1;
    if (!rising) return static_cast<float>(i + 1) / static_cast<float>(n);
    return static_cast<float>((i + 1) * (i + 2)) / static_cast<float>(n * (n + 1));
}

Vector3 WithLength(Vector3 v, float length) {
    float m = v.Magnitude();
    return m > 0 ? v * (length / m) : Vector3{};
}
}  // namespace

int SegmentCount(int vibrato, float duration) {
    float product = static_cast<float>(vibrato) * duration;
    int n = static_cast<int>(product);
    return n < 2 ? 2 : n;
}

void FindSegment(float t, float duration, int n, bool rising, int& index, float& local) {
    float start = 0;
    for (int i = 0; i < n; ++i) {
        float end = duration * SegmentEnd(n, rising, i);
        if (t <= end || i == n - 1) {
            index = i;
            float length = end - start;
            local = length > 0 ? std::clamp((t - start) / length, 0.f, 1.f) : 1.f;
            return;
        }
        start = end;
    }
    index = n - 1;
    local = 1;
}

Vector3 PunchOffset(Vector3 punch, float elasticity, int n, int i) {
    if (i == 0) return punch;
    if (i >= n - 1) return {};
    float strength = punch.Magnitude();
    float left = strength * (1 - static_cast<float>(i) / static_cast<float>(n));
    // Odd swings go against the punch, damped by the elasticity.
    if (i % 2 == 1) return WithLength(-punch, std::min(strength, elasticity * left));
    return WithLength(punch, std::min(strength, left));
}

void ShakeTargets(const Record& r, Random& rng, int last, Vector3& before, Vector3& at) {
    before = at = {};
    int n = r.count;
    float m0 = r.shape.Magnitude();
    float angle = 0;
    for (int i = 0; i <= last; ++i) {
        float m = r.fadeOut ? m0 * (1 - static_cast<float>(i) / static_cast<float>(n)) : m0;
        angle = i == 0 ? rng.Range(0.f, 360.f) : angle - 180 + rng.Range(-r.randomness, r.randomness);
        float yaw = rng.Range(-r.randomness, r.randomness);
        float a = angle * kDegToRad;
        Vector3 dir = Quaternion::Euler({0, yaw, 0}).Rotate(Vector3{std::cos(a), std::sin(a), 0} * m);
        // Keep to the strength's own axes (a one-axis strength shakes along that axis only).
        Vector3 bound = WithLength(r.shape, m);
        dir = {std::clamp(dir.x, -std::fabs(bound.x), std::fabs(bound.x)),
               std::clamp(dir.y, -std::fabs(bound.y), std::fabs(bound.y)),
               std::clamp(dir.z, -std::fabs(bound.z), std::fabs(bound.z))};
        before = at;
        at = WithLength(dir, m);
    }
}

Vector3 JumpPoint(Vector3 from, Vector3 to, float power, int jumps, float u) {
    float s;
    if (u >= 1) {
        s = 1;
    } else {
        float hops = static_cast<float>(jumps) * u;
        s = hops - std::floor(hops);
    }
    float arc = 4 * power * s * (1 - s);
    return {from.x + (to.x - from.x) * u, from.y + arc + (to.y - from.y) * (u * (2 - u)),
            from.z + (to.z - from.z) * u};
}

}  // namespace tween_detail
