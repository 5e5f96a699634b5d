// LIMITATIONS: one window, one engine; the window follows the game's full-screen request
//   (desktop full screen) unless told not to, but never changes the display mode.
// DEPENDENCIES: SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, fontconfig; this header includes no SDL.
//
// The two ways the game meets SDL: a window to play in, and a headless run that draws its frames
// offscreen and saves the last one.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/render/vision.h"

class Engine;
class RenderAssets;

// Builds the game into the engine once the renderer and its pictures exist; returns false after
// printing why the game cannot start.
using SceneBuilder = std::function<bool(Engine& engine, RenderAssets& assets)>;

struct WindowSetup {
    int width = 1280, height = 720;   // the window's first size; it can be resized
    bool allowFullScreen = true;      // follow Device::requestedFullScreen
    std::string spritesDir;           // "" = the game's content/sprites
    std::string soundsDir;            // "" = the build's generated sounds
    // 0: each frame is as long as the real time it took. Else frames of this fixed length, as
    // many as real time has made due (a replay watched plays exactly as it was recorded).
    std::int64_t fixedFrameUs = 0;
    // Else, when set, the length of the next frame (a recording's own lengths), run as real time
    // makes it due.
    std::function<std::int64_t()> nextFrameUs;
    std::function<bool()> fastForward;  // while true, those frames run unpaced (a replay's way to its battle)
    bool watchOnly = false;           // a replay watched: clicks and keys reach nothing
    std::function<void(Engine&)> beforeFrame, afterFrame;  // around every game frame
};

// Opens the window, loads the pictures and the font, starts audio (muted with one warning line
// when there is no device), builds the game and runs frames at the measured real frame time
// until the window is closed or the game quits. Returns the process exit code: 0, or 1 (SDL
// failed), 3 (the builder refused), 4 (pictures or font missing).
int RunWindowed(Engine& engine, const WindowSetup& setup, const SceneBuilder& build);

struct ShotSetup {
    std::string out;                 // the PNG to write
    int frames = 60;                 // fixed frames run before the shot, each drawn
    std::int64_t frameUs = 16667;
    std::string spritesDir;
    int width = 1920, height = 1080;  // the picture; the canvas widens with it up to 19.5:9
    Vision vision = Vision::Normal;   // the picture saved as a colour-blind eye sees it
};

// Runs the game headless with the offscreen renderer: builds it, runs and draws `frames` frames,
// writes the last as a PNG of the asked size and prints one line of frame measurements (median and
// 95th percentile of our CPU time to build a frame, texture changes, wall time per frame).
// Exit codes as RunWindowed, and 5 when the PNG cannot be written.
int RunShot(Engine& engine, const ShotSetup& setup, const SceneBuilder& build);
