// Input state of one frame. A back end (SDL or headless) queues events between frames; the frame
// loop applies them at its input phase so that "released this frame" holds for one frame.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace KeyCode {
inline constexpr int Escape = 27;  // also the phone's back key
inline constexpr int A = 'a';
inline constexpr int D = 'd';
inline constexpr int Space = ' ';
inline constexpr int Return = 13;
// Arrow keys, kept inside the 512 codes (SDL's own codes for them are far beyond).
inline constexpr int Left = 276;
inline constexpr int Right = 275;
}  // namespace KeyCode

class Input {
public:
    // Back ends and tests queue events here.
    void QueueKeyDown(int key);
    void QueueKeyUp(int key);
    void QueuePointerDown(Vector2 screen);
    void QueuePointerMove(Vector2 screen);
    void QueuePointerUp(Vector2 screen);

    // Read by the game during a frame.
    bool GetKey(int key) const;      // held
    bool GetKeyDown(int key) const;  // pressed this frame
    bool GetKeyUp(int key) const;    // released this frame
    Vector2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerDownThisFrame() const { return pointerDown_; }
    bool pointerUpThisFrame() const { return pointerUp_; }

    void BeginFrame();  // the frame loop's input phase

private:
    enum class Kind : std::uint8_t { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp };
    struct Event {
        Kind kind;
        int key;
        Vector2 at;
    };
    static constexpr int kKeys = 512;
    bool held_[kKeys] = {};
    bool down_[kKeys] = {};
    bool up_[kKeys] = {};
    std::vector<Event> queue_;
    Vector2 pointer_{};
    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
};
