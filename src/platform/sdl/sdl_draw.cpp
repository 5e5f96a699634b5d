// LIMITATIONS: see sdl_draw.h.
// DEPENDENCIES: SDL2.
#include "platform/sdl/sdl_draw.h"

#include <cmath>
#include <cstring>

#include "platform/render/scene_renderer.h"
#include "platform/sdl/sdl_assets.h"

namespace {
// Turns a draw list into SDL calls: black bars, background, then the batches in list order, with
// vertices scaled and shifted into the letterbox. A hardware renderer gets each batch's geometry
// in one call. On the software renderer each pair of triangles is offered to Blit first, and what
// Blit refuses goes through Split into the shared index queue. Flush empties that queue before
// every blit and at the batch's end, so overlapping pictures keep their order.
Uint8 Byte(float v) { return static_cast<Uint8>(Clamp01(v) * 255.f + 0.5f); }

// Twice a triangle's area times the page side must stay below 2^31 in SDL's software filler;
// this leaves room for 4096-px pages.
constexpr float kMaxTwiceArea = 200000;

// The cross product of two sides, left undivided. Corners (0,0), (100,0), (0,50) give 5000,
// whichever way the triangle winds.
float TwiceArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     (c.position.x - a.position.x) * (b.position.y - a.position.y));
}

// Averages position, colour and texture coordinates alike, so cutting at this point leaves the
// picture where it was. Colour bytes add up as int and round half up: 10 and 13 give 12.
SDL_Vertex Mid(const SDL_Vertex& a, const SDL_Vertex& b) {
    auto avg = [](Uint8 p, Uint8 q) { return static_cast<Uint8>((p + q + 1) / 2); };
    return {{(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2},
            {avg(a.color.r, b.color.r), avg(a.color.g, b.color.g), avg(a.color.b, b.color.b), avg(a.color.a, b.color.a)},
            {(a.tex_coord.x + b.tex_coord.x) / 2, (a.tex_coord.y + b.tex_coord.y) / 2}};
}

// Left squared, since Split just compares lengths with each other.
float Length2(const SDL_Vertex& a, const SDL_Vertex& b) {
    float dx = a.position.x - b.position.x, dy = a.position.y - b.position.y;
    return dx * dx + dy * dy;
}
}  // namespace

// Draws the queued triangles and empties the index queue. The vertices stay, because later
// triangles of the same batch still index them.
void SdlDrawer::Flush(SDL_Renderer* renderer, SDL_Texture* page) {
    if (indices_.empty()) return;
    if (page) {
        // Blit leaves the page tinted with its quad's colour; geometry carries its colours in the
        // vertices, so the page goes back to neutral.
        SDL_SetTextureColorMod(page, 255, 255, 255);
        SDL_SetTextureAlphaMod(page, 255);
    }
    SDL_RenderGeometry(renderer, page, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    indices_.clear();
}

// An upright quad of one colour (a fan 0-1-2, 0-2-3 whose sides follow the axes, picture too)
// drawn as a scaled copy; false leaves it to the triangles.
bool SdlDrawer::Blit(SDL_Renderer* renderer, SDL_Texture* page, const int* q) {
    if (!page || q[3] != q[0] || q[4] != q[2]) return false;
    const SDL_Vertex* v[4] = {&vertices_[static_cast<std::size_t>(q[0])], &vertices_[static_cast<std::size_t>(q[1])],
                              &vertices_[static_cast<std::size_t>(q[2])], &vertices_[static_cast<std::size_t>(q[5])]};
    // Exact equality is meant: side 0-1 must run along x and side 1-2 along y, in the picture as
    // on screen. A quad that is turned, skewed or starts with its vertical side stays with the
    // triangles.
    bool rowsFirst = v[0]->position.y == v[1]->position.y && v[1]->position.x == v[2]->position.x &&
                     v[2]->position.y == v[3]->position.y && v[3]->position.x == v[0]->position.x &&
                     v[0]->tex_coord.y == v[1]->tex_coord.y && v[1]->tex_coord.x == v[2]->tex_coord.x &&
                     v[2]->tex_coord.y == v[3]->tex_coord.y && v[3]->tex_coord.x == v[0]->tex_coord.x;
    if (!rowsFirst) return false;
    // A copy takes one tint for the whole picture, so a gradient between corners cannot go this
    // way.
    for (int k = 1; k < 4; ++k)
        if (std::memcmp(&v[k]->color, &v[0]->color, sizeof(SDL_Color)) != 0) return false;
    int w = 0, h = 0;
    SDL_QueryTexture(page, nullptr, nullptr, &w, &h);
    float x0 = v[0]->position.x, x1 = v[2]->position.x, y0 = v[0]->position.y, y1 = v[2]->position.y;
    float u0 = v[0]->tex_coord.x, u1 = v[2]->tex_coord.x, t0 = v[0]->tex_coord.y, t1 = v[2]->tex_coord.y;
    int flip = SDL_FLIP_NONE;
    // Corners 0 and 2 are opposite. The picture is mirrored when screen and texture run in
    // different directions; if both run backwards the two cancel out.
    if ((x1 > x0) != (u1 > u0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((y1 > y0) != (t1 > t0)) flip |= SDL_FLIP_VERTICAL;
    SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1) * static_cast<float>(w))),
                 static_cast<int>(std::lround(std::min(t0, t1) * static_cast<float>(h))),
                 static_cast<int>(std::lround(std::fabs(u1 - u0) * static_cast<float>(w))),
                 static_cast<int>(std::lround(std::fabs(t1 - t0) * static_cast<float>(h)))};
    // The copy lands on whole pixels: snapping each edge (not the corner and the size apart, as the
    // software renderer truncates them) lets two pictures sharing an edge share its pixel, so no
    // gap opens between tiles wherever the camera stands.
    float left = std::round(std::min(x0, x1)), right = std::round(std::max(x0, x1));
    // Tiles spanning 10.4 to 20.6 and 20.6 to 30.8 become 10 to 21 and 21 to 31, so they meet
    // exactly.
    float top = std::round(std::min(y0, y1)), bottom = std::round(std::max(y0, y1));
    SDL_FRect dst{left, top, right - left, bottom - top};
    // True means handled: the caller skips all six indices instead of sending them to Split.
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;  // nothing to see
    // Must also come before the tint below, because Flush resets the page's colour and alpha.
    Flush(renderer, page);  // keep the order of what came before
    SDL_SetTextureColorMod(page, v[0]->color.r, v[0]->color.g, v[0]->color.b);
    SDL_SetTextureAlphaMod(page, v[0]->color.a);
    SDL_RenderCopyExF(renderer, page, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

// Halves the triangle across its longest edge until it is small enough.
void SdlDrawer::Split(int a, int b, int c, int depth) {
    // Each cut halves the area. Half of a 1920x1080 quad has a twice-area of 2073600 and takes
    // four cuts to reach 129600, giving 16 triangles. The depth limit caps one triangle at 4096
    // pieces.
    if (depth >= 12 || TwiceArea(vertices_[static_cast<std::size_t>(a)], vertices_[static_cast<std::size_t>(b)],
                                 vertices_[static_cast<std::size_t>(c)]) <= kMaxTwiceArea) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
        return;
    }
    auto at = [this](int i) -> const SDL_Vertex& { return vertices_[static_cast<std::size_t>(i)]; };
    float ab = Length2(at(a), at(b)), bc = Length2(at(b), at(c)), ca = Length2(at(c), at(a));
    // Both swaps amount to a rotation, so the winding survives: corners 5, 6, 7 with 6-7 longest
    // become 6, 7, 5.
    if (bc >= ab && bc >= ca) std::swap(a, c), std::swap(a, b);  // longest edge becomes a-b
    else if (ca >= ab && ca >= bc) std::swap(a, c), std::swap(b, c);
    // Taken by value before the push, which may move the vertex storage and leave references from
    // at() dangling.
    SDL_Vertex m = Mid(at(a), at(b));
    vertices_.push_back(m);
    int mi = static_cast<int>(vertices_.size()) - 1;
    Split(a, mi, c, depth + 1);
    Split(mi, b, c, depth + 1);
}

void SdlDrawer::Draw(SDL_Renderer* renderer, SdlAssets& assets, const DrawList& list, const Letterbox& box) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);

    SDL_Rect view{static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
                  static_cast<int>(std::lround(CanvasWidth() * box.scale)), static_cast<int>(std::lround(kCanvasHeight * box.scale))};
    const Color& bg = list.clearColor;
    SDL_SetRenderDrawColor(renderer, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_RenderFillRect(renderer, &view);
    SDL_RenderSetClipRect(renderer, &view);

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    for (const DrawBatch& b : list.batches) {
        if (b.indexCount <= 0) continue;
        // Also drops the midpoints that Split appended for the previous batch.
        vertices_.resize(static_cast<std::size_t>(b.vertexCount));
        for (int i = 0; i < b.vertexCount; ++i) {
            const DrawVertex& v = list.vertices[static_cast<std::size_t>(b.firstVertex + i)];
            vertices_[static_cast<std::size_t>(i)] =
                SDL_Vertex{{box.x + v.x * box.scale, box.y + v.y * box.scale}, {v.r, v.g, v.b, v.a}, {v.u, v.v}};
        }
        // Indices count from the batch's own first vertex, which is why they fit vertices_
        // unchanged.
        const int* idx = list.indices.data() + b.firstIndex;
        SDL_Texture* page = assets.Page(b.page);
        if (!software) {
            SDL_RenderGeometry(renderer, page, vertices_.data(), b.vertexCount, idx, b.indexCount);
            continue;
        }
        indices_.clear();
        // With 9 indices, a blitted quad moves i to 6 and the remaining three go to Split. One or
        // two left-over indices are not drawn.
        for (int i = 0; i + 2 < b.indexCount;) {
            if (i + 5 < b.indexCount && Blit(renderer, page, idx + i)) {
                i += 6;
                continue;
            }
            Split(idx[i], idx[i + 1], idx[i + 2], 0);
            i += 3;
        }
        Flush(renderer, page);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}
