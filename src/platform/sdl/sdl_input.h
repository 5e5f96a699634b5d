// LIMITATIONS: one pointer: the left mouse button or the first finger down (further fingers are
//   ignored until it lifts); keys are passed on as SDL key codes below 512 (letters lower case),
//   the phone's back key as Escape (27); key repeats are dropped.
// DEPENDENCIES: SDL2. Included only inside src/platform/sdl/.
//
// SDL events to the engine's input queue and device flags, pointer positions mapped through the
// letterbox to canvas pixels.
#pragma once
#include <SDL.h>

class Engine;

class SdlInput {
public:
    // `window` gives the size that mouse and finger positions refer to.
    void Handle(const SDL_Event& e, Engine& engine, SDL_Window* window);

private:
    void LoseFocus(Engine& engine);
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    bool mouseDown_ = false;
};
