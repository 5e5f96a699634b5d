// Small value types of the scene: vectors, colours and the Euler-angle rotation of a transform.
// Rotations follow the engine convention the game was authored for: Euler angles in degrees,
// applied Z, then X, then Y.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return a * s; }
    friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    Vector3& operator+=(Vector3 b) { return *this = *this + b; }
    Vector3& operator-=(Vector3 b) { return *this = *this - b; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Unit quaternion, used only to compose transforms.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    static Quaternion Euler(Vector3 degrees);
    static constexpr Quaternion Identity() { return {}; }
    friend Quaternion operator*(Quaternion a, Quaternion b);
    Vector3 Rotate(Vector3 v) const {
        // Unturned (zero axis of either sign, w exactly 1) and finite: the formula below adds
        // zeros only, and those sums come out as v + 0 (a -0 becomes +0), so give that directly.
        // (A finite sum means finite terms; an overflowing one just takes the long way.)
        const float sum = v.x + v.y + v.z;
        const std::uint32_t axis =
            std::bit_cast<std::uint32_t>(x) | std::bit_cast<std::uint32_t>(y) | std::bit_cast<std::uint32_t>(z);
        if ((axis << 1) == 0 && std::bit_cast<std::uint32_t>(w) == std::bit_cast<std::uint32_t>(1.f) && sum - sum == 0)
            return {v.x + 0.f, v.y + 0.f, v.z + 0.f};
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.f;
        return v + t * w + Vector3::Cross(u, t);
    }
    Vector3 ToEuler() const;  // degrees, each in [0, 360)
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Angle in [0, 360).
float Repeat360(float degrees);
