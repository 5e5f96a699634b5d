// LIMITATIONS: see offscreen.h; the frames run at a fixed length, like the headless runner, so a
//   shot is the same every time for one seed.
// DEPENDENCIES: SDL2, SDL2_image, SDL2_ttf, fontconfig.
#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "platform/engine.h"
#include "platform/render/frame_stats.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_app.h"

int RunShot(Engine& engine, const ShotSetup& setup, const SceneBuilder& build) {
    // No display is wanted; should anything ask SDL for video it gets the dummy driver.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    RenderSetup rs;
    rs.spritesDir = setup.spritesDir;
    rs.width = setup.width;
    rs.height = setup.height;
    rs.vision = setup.vision;
    SetCanvasWidth(CanvasWidthFor(static_cast<float>(setup.width), static_cast<float>(setup.height)));
    OffscreenRenderer* renderer = OffscreenRenderer::Install(engine, rs, error);
    if (!renderer) {
        std::fprintf(stderr, "coopraid: %s\n", error.c_str());
        return 4;
    }
    if (!build(engine, *renderer->assets())) return 3;

    FrameStats stats;
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < setup.frames && !engine.device().quitRequested; ++i) {
        auto t0 = Clock::now();
        engine.RunFrame(setup.frameUs);
        renderer->Draw();
        stats.wallUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        stats.buildUs.push_back(renderer->lastBuildUs());
        stats.textureChanges.push_back(renderer->drawList().textureChanges());
        stats.quads.push_back(renderer->drawList().quads);
    }
    if (setup.frames <= 0) {  // the scene as built, before any frame
        renderer->Build(engine.scene());
        renderer->Draw();
    }
    if (!renderer->WritePng(setup.out)) return 5;
    std::printf("%s\n", stats.Summary().c_str());
    if (setup.vision != Vision::Normal)
        std::printf("wrote %s (%dx%d, as seen with %s)\n", setup.out.c_str(), setup.width, setup.height, VisionName(setup.vision));
    else
        std::printf("wrote %s (%dx%d)\n", setup.out.c_str(), setup.width, setup.height);
    return 0;
}
