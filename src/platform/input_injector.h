// Gestures played into the engine's input as a player's finger and keys would make them, one
// event a frame, so the game sees every press, move and release in a frame of its own: a tap is a
// press, then the release a frame later; a drag presses at its first point, moves along the
// others a few frames a leg and releases at the last; a key goes down, then up. Positions are
// canvas pixels (origin bottom left). The caller supplies the frame, so scripts, tests and tools
// keep their own clock; a frame that reports the game has quit ends the gesture there.
#pragma once
#include <functional>
#include <span>

#include "platform/math.h"

class Input;

class InputInjector {
public:
    // Runs one frame; false once the game has quit.
    using Frame = std::function<bool()>;

    InputInjector(Input& input, Frame frame) : input_(input), frame_(std::move(frame)) {}

    // Each returns false when the game quit during the gesture.
    bool Press(Vector2 at);
    bool Release(Vector2 at);
    bool Tap(Vector2 at);
    bool Drag(std::span<const Vector2> points, int framesPerLeg = 6);
    bool KeyDown(int key);
    bool KeyUp(int key);
    bool Key(int key);  // down, then up a frame later

private:
    Input& input_;
    Frame frame_;
};
