// LIMITATIONS: see offscreen.h.
// DEPENDENCIES: SDL2, SDL2_image, SDL2_ttf, fontconfig.
#include "platform/sdl/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>

#include "platform/log.h"
#include "platform/sdl/sdl_assets.h"
#include "platform/sdl/sdl_draw.h"

// The renderer draws straight into the surface's pixels, so the surface must outlive it, and
// WritePng can save the surface without a read back.
struct OffscreenRenderer::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlAssets> assets;
    SdlDrawer drawer;
    int width = 0, height = 0;
    Vision vision = Vision::Normal;

    ~Impl() {
        // Members are destroyed only after this body has run, so without the explicit reset the
        // textures would go after the renderer.
        assets.reset();  // textures before their renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// The assets need a renderer to be created, so the base starts without them and Install passes
// them in through SetAssets.
OffscreenRenderer::OffscreenRenderer(Engine& engine) : SceneRenderer(nullptr, &engine), impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
OffscreenRenderer::~OffscreenRenderer() = default;

OffscreenRenderer* OffscreenRenderer::Install(Engine& engine, const RenderSetup& setup, std::string& error) {
    // The constructor is private, so make_unique cannot call it. Until AddSystem takes over, r
    // frees whatever was made on an early return.
    std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer(engine));
    Impl& im = *r->impl_;
    // Each side falls back on its own: width 800 with height 0 gives 800 by the canvas height.
    im.width = setup.width > 0 ? setup.width : static_cast<int>(CanvasWidth());
    im.height = setup.height > 0 ? setup.height : static_cast<int>(kCanvasHeight);
    im.vision = setup.vision;
    im.surface = SDL_CreateRGBSurfaceWithFormat(0, im.width, im.height, 32, SDL_PIXELFORMAT_RGB888);
    if (im.surface) im.renderer = SDL_CreateSoftwareRenderer(im.surface);
    // The renderer stays null when the surface failed, so this one test covers both steps.
    if (!im.renderer) {
        error = std::string("offscreen renderer: ") + SDL_GetError();
        return nullptr;
    }
    AssetSetup as;
    as.spritesDir = setup.spritesDir;
    as.threads = setup.threads;
    im.assets = SdlAssets::Create(im.renderer, as, error);
    if (!im.assets) return nullptr;
    r->SetAssets(im.assets.get());
    OffscreenRenderer* raw = r.get();
    engine.AddSystem(std::move(r));
    return raw;
}

void OffscreenRenderer::Draw() {
    auto t0 = std::chrono::steady_clock::now();
    impl_->drawer.Draw(impl_->renderer, *impl_->assets, drawList(),
                       Letterbox::Fit(static_cast<float>(impl_->width), static_cast<float>(impl_->height)));
    // SDL may batch draw commands; flushing puts them into the surface before it is saved and
    // counts their cost in the measured time.
    SDL_RenderFlush(impl_->renderer);
    lastDrawUs_ = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Affects only later WritePng calls; the drawn surface needs no redraw.
void OffscreenRenderer::SetVision(Vision v) { impl_->vision = v; }

bool OffscreenRenderer::WritePng(const std::string& path) const {
    SDL_Surface* picture = impl_->surface;
    SDL_Surface* simulated = nullptr;
    if (impl_->vision != Vision::Normal) {
        // On a copy: the frame drawn stays as it is for whatever is drawn over it next.
        simulated = SDL_DuplicateSurface(picture);
        if (!simulated) {
            LogError("cannot write " + path + ": " + SDL_GetError());
            return false;
        }
        SDL_LockSurface(simulated);
        // The pitch is passed along because a row may take more bytes than its pixels need.
        SimulateVisionXrgb(impl_->vision, static_cast<std::uint32_t*>(simulated->pixels), simulated->w, simulated->h,
                           simulated->pitch);
        SDL_UnlockSurface(simulated);
        picture = simulated;
    }
    const bool ok = IMG_SavePNG(picture, path.c_str()) == 0;
    if (!ok) LogError("cannot write " + path + ": " + IMG_GetError());
    // Frees only the copy; the original surface still belongs to Impl.
    if (simulated) SDL_FreeSurface(simulated);
    return ok;
}

bool SaveFramePng(Engine& engine, const std::string& path) {
    OffscreenRenderer* r = engine.FindSystem<OffscreenRenderer>();
    if (!r) {
        std::string error;
        r = OffscreenRenderer::Install(engine, {}, error);
        if (!r) {
            LogError(error);
            return false;
        }
    }
    // Builds the draw list now, so the picture shows the scene at this call rather than at the
    // last frame.
    r->Build(engine.scene());
    r->Draw();
    return r->WritePng(path);
}

bool ReadPng(const std::string& path, RgbaImage& out) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    // RGBA32 means bytes in the order R, G, B, A on any machine, whatever format the file had.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    out.pixels.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4);
    // Copies row by row because SDL may pad rows, while out.pixels is packed: a 2 x 3 picture
    // takes 24 bytes, with row 1 starting at byte 8.
    for (int y = 0; y < s->h; ++y)
        SDL_memcpy(&out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w) * 4],
                   static_cast<const Uint8*>(s->pixels) + y * s->pitch, static_cast<std::size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return true;
}
