/*
 * Converts the current engine's integer-microsecond clocks to float seconds on each call, so float
 * rounding never feeds back into them.
 */
#include "platform/time.h"

#include "platform/engine.h"

TimeState& Time::State() { return Engine::Current().time(); }

float Time::deltaTime() {
    const TimeState& s = State();
    return s.inFixedStep ? fixedDeltaTime : static_cast<float>(s.deltaUs * 1e-6);
}
float Time::unscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaUs * 1e-6); }
float Time::time() {
    const TimeState& s = State();
    // The product is a double, narrowed last: 1500000 gives 1.5f.
    return static_cast<float>((s.inFixedStep ? s.fixedTimeUs : s.timeUs) * 1e-6);
}
float Time::unscaledTime() { return static_cast<float>(State().unscaledUs * 1e-6); }
float Time::timeScale() { return State().timeScale; }
// Negative scales become 0, which closes GameInputOpen at once; deltaUs is left as it was.
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
std::int64_t Time::frameCount() { return State().frameCount; }
std::int64_t Time::fixedStepCount() { return State().fixedStepCount; }
bool Time::inFixedStep() { return State().inFixedStep; }
