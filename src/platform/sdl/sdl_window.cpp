// LIMITATIONS: see sdl_app.h. Frames are paced by vsync when the driver offers it, else by a
//   sleep to about 60 a second; under a virtual display the renderer is whatever SDL finds
//   (OpenGL on llvmpipe, or software).
// DEPENDENCIES: SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, fontconfig.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/pointer_router.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_assets.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/sdl/sdl_input.h"

namespace {

// Everything SDL the window run holds, released in the right order whatever way the run ends.
struct WindowRun {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlAssets> assets;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<SdlMixerAudio> audio;
    Engine* engine = nullptr;
    bool videoUp = false;

    ~WindowRun() {
        if (engine && scene) engine->RemoveSystem(scene.get());
        if (audio && AudioPlayer::Backend() == audio.get()) AudioPlayer::SetBackend(nullptr);
        audio.reset();
        scene.reset();
        assets.reset();  // textures before their renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

}  // namespace

int RunWindowed(Engine& engine, const WindowSetup& setup, const SceneBuilder& build) {
    auto started = std::chrono::steady_clock::now();
    WindowRun run;
    run.engine = &engine;
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "coopraid: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    run.videoUp = true;
    run.window = SDL_CreateWindow("Coop Raid", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, setup.width, setup.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (run.window) {
        run.renderer = SDL_CreateRenderer(run.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!run.renderer) run.renderer = SDL_CreateRenderer(run.window, -1, 0);
    }
    if (!run.renderer) {
        std::fprintf(stderr, "coopraid: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(run.renderer, &info);
    bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

    std::string error;
    AssetSetup as;
    as.spritesDir = setup.spritesDir;
    run.assets = SdlAssets::Create(run.renderer, as, error);
    if (!run.assets) {
        std::fprintf(stderr, "coopraid: %s\n", error.c_str());
        return 4;
    }
    Log("window: " + std::string(info.name) + " renderer, " + std::to_string(run.assets->spriteCount()) +
        " sprites on " + std::to_string(run.assets->pageCount()) + " atlas page(s) in " +
        std::to_string(static_cast<int>(run.assets->loadMs())) + " ms");
    run.scene = std::make_unique<SceneRenderer>(run.assets.get(), &engine);
    engine.AddSystem(run.scene.get());
    run.audio = std::make_unique<SdlMixerAudio>(setup.soundsDir);
    AudioPlayer::SetBackend(run.audio.get());
    // Before the game's behaviours, so buttons answer in the frame of the press.
    PointerRouter::Install(engine, run.assets.get());
    if (!build(engine, *run.assets)) return 3;

    SdlInput input;
    SdlDrawer drawer;
    bool fullScreen = false, screenSaverOff = false;
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    std::int64_t dueUs = 0;
    while (!engine.device().quitRequested) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            const bool played = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONDOWN ||
                                e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERDOWN ||
                                e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION || e.type == SDL_WINDOWEVENT ||
                                e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERFOREGROUND;
            if (setup.watchOnly && played) continue;
            input.Handle(e, engine, run.window);
        }
        if (engine.device().quitRequested) break;

        Device& dev = engine.device();
        bool wantFull = setup.allowFullScreen && dev.requestedFullScreen;
        if (wantFull != fullScreen) {
            SDL_SetWindowFullscreen(run.window, wantFull ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            fullScreen = wantFull;
        }
        if ((dev.sleepTimeout == -1) != screenSaverOff) {
            screenSaverOff = dev.sleepTimeout == -1;
            if (screenSaverOff) SDL_DisableScreenSaver();
            else SDL_EnableScreenSaver();
        }

        Uint64 now = SDL_GetPerformanceCounter();
        auto realUs = static_cast<std::int64_t>((now - last) * 1000000 / freq);
        last = now;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(run.renderer, &w, &h);
        SetCanvasWidth(CanvasWidthFor(static_cast<float>(w), static_cast<float>(h)));  // a wide phone: more field
        auto gameFrame = [&](std::int64_t us) {
            if (setup.beforeFrame) setup.beforeFrame(engine);
            engine.RunFrame(us);  // the draw list is built in its before-render phase
            if (setup.afterFrame) setup.afterFrame(engine);
        };
        // At double speed every shown frame is two game frames of the usual length, never one
        // longer frame, so the game plays the same at either speed.
        int perShown = std::clamp(engine.device().framesPerShown, 1, 4);
        if (setup.nextFrameUs && setup.fastForward && setup.fastForward()) {
            for (int n = 0; n < 200 && setup.fastForward() && !engine.device().quitRequested; ++n) gameFrame(setup.nextFrameUs());
            dueUs = 0;
        } else if (setup.nextFrameUs) {
            // Each game frame of a recording stood for its length of real time, at x2 half of it.
            dueUs = std::min(dueUs + realUs * perShown, 4 * TimeState::kMaxDeltaUs);
            // Frames of no length (there should be none) never hold the window up.
            int run = 0;
            for (std::int64_t next = setup.nextFrameUs(); dueUs >= next && run < 64 && !engine.device().quitRequested;
                 next = setup.nextFrameUs(), ++run) {
                gameFrame(next);
                dueUs -= next;
            }
        } else if (setup.fixedFrameUs > 0) {
            dueUs = std::min(dueUs + realUs, 4 * setup.fixedFrameUs);  // a stall is not caught up
            for (; dueUs >= setup.fixedFrameUs && !engine.device().quitRequested; dueUs -= setup.fixedFrameUs)
                for (int k = 0; k < perShown; ++k) gameFrame(setup.fixedFrameUs);
        } else {
            for (int k = 0; k < perShown; ++k) gameFrame(realUs);
        }

        drawer.Draw(run.renderer, *run.assets, run.scene->drawList(),
                    Letterbox::Fit(static_cast<float>(w), static_cast<float>(h)));
        SDL_RenderPresent(run.renderer);
        if (engine.time().frameCount == 1) {
            auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            Log("window: first frame shown " + std::to_string(static_cast<int>(ms)) + " ms after start");
        }

        if (!vsync || dev.focusLost) {
            Uint64 spent = (SDL_GetPerformanceCounter() - now) * 1000 / freq;
            Uint64 frameMs = dev.focusLost ? 50 : 16;  // a window in the background idles
            if (spent < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - spent));
        }
    }
    return 0;
}
