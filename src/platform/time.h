// The game's clocks. Game time is kept in integer microseconds so that fixed-step counts are
// exact; the fixed step is 20 000 µs. Inside a fixed step the frame time reads 0.02.
#pragma once
#include <cstdint>

struct TimeState {
    static constexpr std::int64_t kFixedStepUs = 20000;
    static constexpr std::int64_t kMaxDeltaUs = 333333;  // a hitch never owes more than ~17 steps

    std::int64_t timeUs = 0;         // scaled game time
    std::int64_t fixedTimeUs = 0;    // time of the last fixed step
    std::int64_t unscaledUs = 0;     // real time, uncapped
    std::int64_t deltaUs = 0;        // this frame, scaled
    std::int64_t unscaledDeltaUs = 0;
    std::int64_t frameCount = 0;     // index of the current frame (the first is 1)
    std::int64_t fixedStepCount = 0; // fixed steps run so far
    float timeScale = 1;             // as set by the game; read at the start of each frame
    float frameScale = 1;            // the scale this frame runs with
    bool inFixedStep = false;
};

class Time {
public:
    static constexpr float fixedDeltaTime = 0.02f;
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
    static std::int64_t fixedStepCount();
    static bool inFixedStep();
    static TimeState& State();
};

// The one rule of a pause: while game time stands still, the game takes no input (keys that
// steer, presses on the field's buttons) except through controls marked as pause controls.
inline bool GameInputOpen() { return Time::timeScale() != 0; }

