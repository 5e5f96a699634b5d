// LIMITATIONS: draws with SDL's software renderer into a surface (the canvas' size unless told): slow (a few frames
//   a second with hundreds of sprites), meant for screenshots and tests, never for play. Opens no
//   window and initialises no video driver.
// DEPENDENCIES: SDL2, SDL2_image (PNG writing and reading), SDL2_ttf, fontconfig; this header
//   itself includes no SDL.
//
// The offscreen renderer: the same scene walk and draw list as the window, drawn into memory,
// saved as PNG.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/scene_renderer.h"
#include "platform/render/vision.h"

struct RenderSetup {
    std::string spritesDir;  // "" = the game's content/sprites
    int threads = 0;         // rasteriser threads, 0 = by the machine
    int width = 0, height = 0;  // the picture; 0 = the canvas' own size
    Vision vision = Vision::Normal;  // the saved picture as a colour-blind eye sees it
};

class OffscreenRenderer : public SceneRenderer {
public:
    // Made, owned and fed by the engine (it builds the draw list in BeforeRender). Null, with
    // `error` naming the cause (missing font, sprites folder), when it cannot start.
    static OffscreenRenderer* Install(Engine& engine, const RenderSetup& setup, std::string& error);
    ~OffscreenRenderer() override;

    // Draws the last built draw list into the surface.
    void Draw();
    // Writes the surface as PNG, through the vision simulation when one is set.
    bool WritePng(const std::string& path) const;
    void SetVision(Vision v);
    double lastDrawUs() const { return lastDrawUs_; }

private:
    OffscreenRenderer(Engine& engine);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double lastDrawUs_ = 0;
};

// Draws the engine's scene as it stands (installing an offscreen renderer with default settings
// if it has none) and writes a 1920 x 1080 PNG. False, with an error line, on failure.
bool SaveFramePng(Engine& engine, const std::string& path);

// An RGBA picture read back from a PNG (tests look at screenshots through it).
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel
    const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};
bool ReadPng(const std::string& path, RgbaImage& out);
