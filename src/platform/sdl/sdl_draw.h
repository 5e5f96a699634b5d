// LIMITATIONS: draws with SDL_RenderGeometry (SDL 2.0.18 or later); no custom shaders, so no
//   additive or masked drawing; the world and the canvas share one clip rectangle (the letterbox).
//   SDL's software triangle filler works in 32-bit fixed point: a triangle of large screen area
//   on a large atlas page overflows and shows the wrong part of the page. For that renderer large
//   triangles are cut into smaller ones first, and upright quads go through its much faster
//   scaled blit instead.
// DEPENDENCIES: SDL2. Included only inside src/platform/sdl/.
//
// Puts one draw list on an SDL renderer: black bars, the camera's background inside the
// letterbox, then every batch as one textured triangle list.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/render/canvas_layout.h"
#include "platform/render/draw_list.h"

class SdlAssets;

class SdlDrawer {
public:
    // Draws into the renderer's whole output (window pixels, or the offscreen surface).
    void Draw(SDL_Renderer* renderer, SdlAssets& assets, const DrawList& list, const Letterbox& box);

private:
    void Split(int a, int b, int c, int depth);
    bool Blit(SDL_Renderer* renderer, SDL_Texture* page, const int* quad);
    void Flush(SDL_Renderer* renderer, SDL_Texture* page);

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};
