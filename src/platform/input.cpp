/*
 * Collects key and pointer events in a queue and turns them into per-frame state. Queueing changes
 * nothing the getters report; BeginFrame clears the last frame's edges, applies the events in
 * arrival order and empties the queue. Keys outside the table are dropped there and read as not
 * pressed.
 */
#include "platform/input.h"

namespace {
bool InRange(int key) { return key >= 0 && key < 512; }
}

void Input::QueueKeyDown(int key) { queue_.push_back({Kind::KeyDown, key, {}}); }
void Input::QueueKeyUp(int key) { queue_.push_back({Kind::KeyUp, key, {}}); }
void Input::QueuePointerDown(Vector2 at) { queue_.push_back({Kind::PointerDown, 0, at}); }
void Input::QueuePointerMove(Vector2 at) { queue_.push_back({Kind::PointerMove, 0, at}); }
void Input::QueuePointerUp(Vector2 at) { queue_.push_back({Kind::PointerUp, 0, at}); }

bool Input::GetKey(int key) const { return InRange(key) && held_[key]; }
bool Input::GetKeyDown(int key) const { return InRange(key) && down_[key]; }
bool Input::GetKeyUp(int key) const { return InRange(key) && up_[key]; }

void Input::BeginFrame() {
    for (int k = 0; k < kKeys; ++k) down_[k] = up_[k] = false;
    pointerDown_ = pointerUp_ = false;
    for (const Event& e : queue_) {
        switch (e.kind) {
        case Kind::KeyDown:
            if (InRange(e.key)) {
                // A repeated key-down while held is no new press. Down and up in one batch set
                // both edges and leave held_ false, so a quick tap still shows.
                if (!held_[e.key]) down_[e.key] = true;
                held_[e.key] = true;
            }
            break;
        case Kind::KeyUp:
            if (InRange(e.key)) {
                if (held_[e.key]) up_[e.key] = true;
                held_[e.key] = false;
            }
            break;
        case Kind::PointerDown:
            pointer_ = e.at;
            pointerHeld_ = pointerDown_ = true;
            break;
        case Kind::PointerMove: pointer_ = e.at; break;
        case Kind::PointerUp:
            pointer_ = e.at;
            // A release with no press before it moves the pointer but reports no release.
            if (pointerHeld_) pointerUp_ = true;
            pointerHeld_ = false;
            break;
        }
    }
    queue_.clear();
}
