/*
 * Queues pointer and key events on the input and runs the caller's frame after each step, so that
 * a false result from the frame stops a gesture before its remaining events, the closing release
 * included.
 */
#include "platform/input_injector.h"

#include "platform/input.h"

bool InputInjector::Press(Vector2 at) {
    input_.QueuePointerMove(at);
    input_.QueuePointerDown(at);
    return frame_();
}

bool InputInjector::Release(Vector2 at) {
    input_.QueuePointerMove(at);
    input_.QueuePointerUp(at);
    return frame_();
}

bool InputInjector::Tap(Vector2 at) { return Press(at) && Release(at); }

bool InputInjector::Drag(std::span<const Vector2> points, int framesPerLeg) {
    if (points.empty()) return true;
    if (!Press(points.front())) return false;
    if (framesPerLeg < 1) framesPerLeg = 1;
    for (std::size_t i = 1; i < points.size(); ++i) {
        Vector2 a = points[i - 1], b = points[i];
        for (int f = 1; f <= framesPerLeg; ++f) {
            // With 4 frames a leg, t runs 0.25, 0.5, 0.75, 1: each leg ends exactly on b, and its
            // start, reached already, is not sent twice.
            float t = static_cast<float>(f) / static_cast<float>(framesPerLeg);
            input_.QueuePointerMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            if (!frame_()) return false;
        }
    }
    return Release(points.back());
}

bool InputInjector::KeyDown(int key) {
    input_.QueueKeyDown(key);
    return frame_();
}

bool InputInjector::KeyUp(int key) {
    input_.QueueKeyUp(key);
    return frame_();
}

bool InputInjector::Key(int key) { return KeyDown(key) && KeyUp(key); }
