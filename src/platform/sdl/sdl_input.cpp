// LIMITATIONS: see sdl_input.h.
// DEPENDENCIES: SDL2.
#include "platform/sdl/sdl_input.h"

#include "platform/engine.h"
#include "platform/render/canvas_layout.h"

namespace {

// Feeds SDL events into the engine's input queue and focus flag. Handle sorts events by type,
// turns key symbols into engine codes and window positions into canvas positions, and queues the
// result. Mouse and touch share one pointer: whichever presses first owns it until release,
// tracked by mouseDown_, fingerDown_ and finger_. Losing focus releases whatever is held and
// clears that ownership.
int KeyOf(SDL_Keycode k) {
    if (k == SDLK_AC_BACK) return KeyCode::Escape;
    if (k == SDLK_LEFT) return KeyCode::Left;
    if (k == SDLK_RIGHT) return KeyCode::Right;
    // Keys that produce a character keep their SDL code, so the A key is 97. Keys such as F1 have
    // codes far above 512 and end as -1, which Handle drops.
    if (k >= 0 && k < 512) return static_cast<int>(k);
    return -1;
}

// Reads the window size on every call, so a position after a resize maps through the new
// letterbox.
Vector2 ToCanvas(SDL_Window* window, float x, float y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return Letterbox::Fit(static_cast<float>(w), static_cast<float>(h)).WindowToCanvas({x, y});
}

}  // namespace

// Keys and the pointer held when the window goes away would stay held forever.
void SdlInput::LoseFocus(Engine& engine) {
    Input& in = engine.input();
    for (int k = 0; k < 512; ++k)
        if (in.GetKey(k)) in.QueueKeyUp(k);
    // A focus event carries no position, so the release happens where the pointer was last.
    if (mouseDown_ || fingerDown_) in.QueuePointerUp(in.pointerPosition());
    // With the flags cleared, a late button or finger release finds no press of its own and queues
    // no second one.
    mouseDown_ = fingerDown_ = false;
    engine.device().SetFocusLost(true);
}

void SdlInput::Handle(const SDL_Event& e, Engine& engine, SDL_Window* window) {
    Input& in = engine.input();
    switch (e.type) {
        case SDL_QUIT: engine.device().Quit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) LoseFocus(engine);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.device().SetFocusLost(false);
            break;
        case SDL_APP_WILLENTERBACKGROUND: LoseFocus(engine); break;
        case SDL_APP_DIDENTERFOREGROUND: engine.device().SetFocusLost(false); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            int k = KeyOf(e.key.keysym.sym);
            if (k < 0) break;
            if (e.type == SDL_KEYDOWN) in.QueueKeyDown(k);
            else in.QueueKeyUp(k);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; their mouse copies would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouseDown_ = true;
                in.QueuePointerDown(ToCanvas(window, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            } else if (mouseDown_) {
                // Reached just for a press accepted above; a release without one is ignored.
                mouseDown_ = false;
                in.QueuePointerUp(ToCanvas(window, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
            in.QueuePointerMove(ToCanvas(window, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // While the mouse button is held, touches are left out, as the mouse is while a finger
            // is down.
            if (mouseDown_) break;
            // The first finger claims the pointer by its id. If finger 7 is down and finger 9
            // lands, moves and lifts, all of 9's events stop at the check below.
            if (e.type == SDL_FINGERDOWN && !fingerDown_) {
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
            } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
                break;
            }
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            // SDL gives finger positions as fractions of the window: 0.5 in a window 800 wide is
            // 400.
            Vector2 at = ToCanvas(window, e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
            if (e.type == SDL_FINGERDOWN) in.QueuePointerDown(at);
            else if (e.type == SDL_FINGERMOTION) in.QueuePointerMove(at);
            else {
                fingerDown_ = false;
                in.QueuePointerUp(at);
            }
            break;
        }
        default: break;
    }
}
