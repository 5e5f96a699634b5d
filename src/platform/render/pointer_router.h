// Delivers the pointer to canvas buttons, the way a player's finger reaches them:
//   - a press goes to the handler of the topmost image or button under the pointer (a panel
//     without a button swallows it) and the button gets Press();
//   - the release goes to the button that was pressed, wherever the pointer is now (Release());
//     if the pointer is still over that button, it is also a click (Click());
//   - a press that began elsewhere clicks nothing when released over a button;
//   - a button with drag handlers that is held while the pointer moves more than kDragStart
//     pixels is dragged (DragBegin, Drag per move, DragEnd at the release, and no click).
//   - while game time stands still only buttons marked `pauseControl` take a press or a click;
//   - with a store, whatever one frame's press or release sets off is written in one commit;
//   - a button carrying a Slider sets the slider's value where it is pressed and follows the held
//     pointer along the track; the focused slider steps with the left and right keys.
// It reads the frame's pointer state in its Update; install it before the game's behaviours so
// buttons react in the same frame. Pointer positions are canvas pixels, origin bottom left.
#pragma once
#include <cstdint>
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/render/canvas_layout.h"

class Button;
class Engine;
class Slider;
class RenderAssets;
class SettingsStore;

class PointerRouter : public Cloneable<PointerRouter> {
public:
    RenderAssets* assets = nullptr;  // native image sizes; null: the renderer's, if any
    SettingsStore* store = nullptr;  // the save a click may write to

    // A scene root "EventSystem" carrying the router.
    static PointerRouter* Install(Engine& engine, RenderAssets* assets = nullptr);

    void Update() override;
    // The button held down now, or null.
    Button* pressed() const { return pressed_; }
    bool dragging() const { return dragging_; }
    static constexpr float kDragStart = 8;

    // What the pointer did to buttons so far, for scripts and tests to report: counts, and the
    // path of the object of the last button pressed, released and clicked (the path as it was then).
    struct Record {
        int presses = 0, releases = 0, clicks = 0;
        std::string lastPressed, lastReleased, lastClicked;
    };
    const Record& record() const { return record_; }

private:
    void Layout();
    void Down(Vector2 at);
    void Up(Vector2 at);
    void Move(Vector2 at);
    Button* StillThere();
    void Keys();

    CanvasLayout layout_;
    Button* pressed_ = nullptr;
    std::uint32_t pressedObject_ = 0;
    bool dragging_ = false;
    Vector2 downAt_{}, lastAt_{};
    std::string pressedPath_;
    Slider* slider_ = nullptr;  // the slider being moved by the held pointer
    float sliderLeft_ = 0, sliderRight_ = 0;  // its track's ends on the canvas
    Record record_;
};
