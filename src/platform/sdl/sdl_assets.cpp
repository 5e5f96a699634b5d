// LIMITATIONS: see sdl_assets.h. Pages are square, 4096 px or the renderer's largest texture if
//   smaller; a page holds roughly 250 sprites of 256 x 256.
// DEPENDENCIES: SDL2, SDL2_image, SDL2_ttf, fontconfig.
#include "platform/sdl/sdl_assets.h"

#include <SDL_image.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/log.h"
#include "platform/render/atlas_pixels.h"
#include "platform/render/svg_check.h"

namespace {

namespace fs = std::filesystem;

// Finds a Hangul font, turns a folder of SVGs into atlas textures, and adds glyphs to those same
// pages on first use. Create starts SDL_ttf, picks the font, page size and pixel format, then has
// LoadSprites check, rasterise, pack and upload the drawings. After that, FindSprite only looks
// things up, while FindGlyph may still rasterise, pack and open a page. The sprite and glyph paths
// share packer_, pages_ and format_. A packer page number is used directly as an index into
// pages_, so textures must be appended in page order.
constexpr int kSolidSide = 8;

// One drawing on its way from file to atlas. LoadSprites fills in the name, text and size, a
// worker replaces the text with a surface or an error, and the packer sets the place. The surface
// is owned by hand and freed at the end of LoadSprites, whether or not loading succeeded.
struct Raster {
    std::string name;
    std::string text;
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;
    std::string error;
    AtlasPacker::Placement at;
    float opaqueBottom = 0;
};

// Pictures keep this many empty pixels between them on a page, half of which each fills with
// copies of its own edge, so filtering at an edge reads the picture's colour, never a seam.
constexpr int kAtlasPadding = 4;
// Half the gap goes to each neighbour: with 4 pixels between two pictures, each spreads its edge
// over 2 and they meet without overlapping.
constexpr int kEdgeCopies = kAtlasPadding / 2;

}  // namespace

// Sorts the installed fonts by how well they match and takes the first whose character set holds
// U+AC00, the first Hangul syllable. If fontconfig cannot start, the path stays empty and ends in
// the same error as finding no font.
std::string FindHangulFont(std::string& error) {
    std::string path;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ko"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        // fontconfig always answers something (DejaVu for plain sans-serif): take the best
        // match that really holds Hangul.
        FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result);
        for (int i = 0; set && i < set->nfont && path.empty(); ++i) {
            // Both pointers refer to data owned by the font set, so the file name is copied into
            // path before the set is destroyed.
            FcCharSet* chars = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
                FcCharSetHasChar(chars, 0xAC00) &&
                FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                path = reinterpret_cast<const char*>(file);
        }
        if (set) FcFontSetDestroy(set);
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
    }
    if (path.empty())
        error = "no font with Hangul (U+AC00) found through fontconfig for \"sans-serif:lang=ko\"; "
                "install the Debian package fonts-nanum";
    return path;
}

SdlAssets::SdlAssets(SDL_Renderer* renderer) : renderer_(renderer) {}

// Must run while the renderer still exists, because destroying an SDL renderer also frees its
// textures. Fonts are closed before TTF_Quit, which shuts down the library they belong to.
SdlAssets::~SdlAssets() {
    for (SDL_Texture* t : pages_) SDL_DestroyTexture(t);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    TTF_Quit();
}

// The steps depend on each other: the probe needs fontPath_, and LoadSprites needs both format_
// and packer_. The object is made only after TTF_Init succeeds, so on each later failure the
// unique_ptr runs the destructor and its TTF_Quit matches that init.
std::unique_ptr<SdlAssets> SdlAssets::Create(SDL_Renderer* renderer, const AssetSetup& setup, std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAssets> a(new SdlAssets(renderer));
    a->fontPath_ = FindHangulFont(error);
    if (a->fontPath_.empty()) return nullptr;
    // Opening one size proves that the file is usable before any text is drawn. The probe is not
    // closed here, as it stays in fonts_ as the 32 px font.
    TTF_Font* probe = a->Font(32);
    if (!probe || !TTF_GlyphIsProvided32(probe, 0xAC00)) {
        error = "font " + a->fontPath_ + " cannot be opened or lacks Hangul; install the Debian package fonts-nanum";
        return nullptr;
    }

    // Zeroed first, so if the query fails the defaults below stand: 4096 px pages in ARGB8888. A
    // reported limit of 0 is likewise not applied.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    int side = 4096;
    if (info.max_texture_width > 0) side = std::min(side, info.max_texture_width);
    if (info.max_texture_height > 0) side = std::min(side, info.max_texture_height);
    // Takes the first of the two accepted formats in the renderer's own list. Both hold 4 bytes
    // per pixel, which the Uint32 pointers and the pitch / 4 and x0 * 4 sums in this code rely on.
    a->format_ = SDL_PIXELFORMAT_ARGB8888;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888 || info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888) {
            a->format_ = info.texture_formats[i];
            break;
        }
    a->packer_ = std::make_unique<AtlasPacker>(side, side, kAtlasPadding);
    if (!a->LoadSprites(setup, error)) return nullptr;
    return a;
}

// Works in four stages: read and check the files, rasterise on several threads, pack, then build
// and upload each page. A bad drawing is logged and left out, while a missing folder or a page
// that cannot be made fails the whole load.
bool SdlAssets::LoadSprites(const AssetSetup& setup, std::string& error) {
    auto started = std::chrono::steady_clock::now();
    std::string dir = setup.spritesDir.empty() ? std::string(COOPRAID_CONTENT_DIR) + "/sprites" : setup.spritesDir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = "sprites folder not found: " + dir;
        return false;
    }
    std::vector<Raster> rasters;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".svg") continue;
        Raster r;
        // The file name without its extension becomes the key for FindSprite, so "tree.svg" is
        // found as "tree".
        r.name = entry.path().stem().string();
        // Refused before it is read: a runaway file must not stall the start.
        SvgLimits limits;
        std::uintmax_t bytes = entry.file_size(ec);
        if (ec || bytes > limits.maxBytes) {
            LogError("sprite file " + entry.path().string() + " refused: " +
                     (ec ? ec.message() : "larger than " + std::to_string(limits.maxBytes) + " bytes"));
            ec.clear();
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        r.text = text.str();
        SvgInfo info;
        std::string why;
        if (!CheckSvg(r.text, info, why, limits)) {
            LogError("sprite file " + entry.path().string() + " refused: " + why);
            continue;
        }
        r.width = info.width;
        r.height = info.height;
        // Keeps the longer side within the setup's limit and small enough to leave a margin on a
        // page. With a cap of 1024, a 2048 x 512 drawing becomes 1024 x 256. The max with 1 saves
        // very thin drawings: 4000 x 2 would otherwise get a height of 2 * 1024 / 4000 = 0.
        int cap = std::min(setup.maxSpriteSide, packer_->pageWidth() - 8);
        int longer = std::max(r.width, r.height);
        if (longer > cap) {
            r.width = std::max(1, r.width * cap / longer);
            r.height = std::max(1, r.height * cap / longer);
        }
        rasters.push_back(std::move(r));
    }
    // Directory order is unspecified. Sorting by name, together with the stable sort by height
    // below, gives the same packing order for the same files on each start.
    std::sort(rasters.begin(), rasters.end(), [](const Raster& p, const Raster& q) { return p.name < q.name; });

    // About 5 ms per drawing on one core: a few threads rasterise, this thread makes textures.
    int threads = setup.threads > 0 ? setup.threads
                                    : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    // No more threads than drawings, but at least one even when the folder is empty.
    threads = std::min(threads, std::max(1, static_cast<int>(rasters.size())));
    std::atomic<std::size_t> next{0};
    Uint32 format = format_;
    auto work = [&rasters, &next, format] {
        // The atomic counter hands each index to exactly one worker. No lock is needed because
        // each worker touches only its own Raster and the vector does not change size until the
        // threads are joined.
        for (std::size_t i = next++; i < rasters.size(); i = next++) {
            Raster& r = rasters[i];
            SDL_RWops* rw = SDL_RWFromConstMem(r.text.data(), static_cast<int>(r.text.size()));
            SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, r.width, r.height) : nullptr;
            if (rw) SDL_RWclose(rw);
            if (!s) {
                // SDL keeps its error text per thread, so the worker must copy it here; the
                // calling thread could not read it later.
                r.error = IMG_GetError();
                continue;
            }
            // Converted to the atlas format here, on the worker, so that page building can copy
            // pixels without changing them.
            r.surface = SDL_ConvertSurfaceFormat(s, format, 0);
            SDL_FreeSurface(s);
            if (!r.surface) r.error = SDL_GetError();
            else r.opaqueBottom = OpaqueBottom(static_cast<const Uint32*>(r.surface->pixels), r.surface->w, r.surface->h,
                                                  r.surface->pitch / 4);
            // The SVG source is no longer needed; shrinking gives its memory back while other
            // drawings are still in work.
            r.text.clear();
            r.text.shrink_to_fit();
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread also runs work(): 4 threads means 3 started here.
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    // Tallest first packs shelves tightly; the white patch goes first so it shares page 0.
    AtlasPacker::Placement solidAt;
    packer_->Add(kSolidSide, kSolidSide, solidAt);
    std::vector<Raster*> order;
    for (Raster& r : rasters) {
        if (!r.surface) {
            LogError("sprite file " + r.name + ".svg refused: " + r.error);
            continue;
        }
        order.push_back(&r);
    }
    // Stable, so drawings of equal height keep their name order.
    std::stable_sort(order.begin(), order.end(), [](const Raster* p, const Raster* q) { return p->height > q->height; });
    for (Raster* r : order) packer_->Add(r->surface->w, r->surface->h, r->at);

    int side = packer_->pageWidth();
    bool ok = true;
    // Each page is put together in ordinary memory and uploaded once. Pages are handled in number
    // order, so the push_back below puts page p at pages_[p].
    for (int p = 0; p < packer_->pageCount() && ok; ++p) {
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, format_);
        if (!page) {
            error = std::string("atlas page: ") + SDL_GetError();
            ok = false;
            break;
        }
        if (p == 0) {
            SDL_Rect rc{solidAt.x, solidAt.y, kSolidSide, kSolidSide};
            SDL_FillRect(page, &rc, SDL_MapRGBA(page->format, 255, 255, 255, 255));
        }
        for (Raster* r : order) {
            if (r->at.page != p) continue;
            SDL_Rect dst{r->at.x, r->at.y, r->surface->w, r->surface->h};
            // Without this the blit would blend with the empty page and change the colour or alpha
            // of see-through pixels; a plain copy is wanted.
            SDL_SetSurfaceBlendMode(r->surface, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(r->surface, nullptr, page, &dst);
            ExtrudeEdges(static_cast<Uint32*>(page->pixels), page->w, page->h, page->pitch / 4, r->at.x, r->at.y,
                         r->surface->w, r->surface->h, kEdgeCopies);
        }
        SDL_Texture* tex = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, side, side);
        if (!tex) {
            error = std::string("atlas texture: ") + SDL_GetError();
            ok = false;
        } else {
            SDL_UpdateTexture(tex, nullptr, page->pixels, page->pitch);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            pages_.push_back(tex);
        }
        SDL_FreeSurface(page);
    }
    // Makes sure there is at least one texture, even if the packer reported no page.
    if (ok && pages_.empty() && !AddPage(error)) ok = false;
    if (ok) {
        // The patch's middle, away from its filtered edges.
        solid_ = Region({solidAt.page, solidAt.x + 2, solidAt.y + 2}, kSolidSide - 4, kSolidSide - 4);
        for (Raster* r : order) {
            SpriteFrame f;
            // The region covers the pixels really rasterised, while width and height below keep
            // the size that was asked for.
            f.region = Region(r->at, r->surface->w, r->surface->h);
            f.width = static_cast<float>(r->width);
            f.height = static_cast<float>(r->height);
            f.opaqueBottom = r->opaqueBottom;
            sprites_[r->name] = f;
        }
    }
    // Runs on failure too. Drawings that failed to rasterise have a null surface, which
    // SDL_FreeSurface ignores.
    for (Raster& r : rasters) SDL_FreeSurface(r.surface);
    loadMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return ok;
}

// Appends one transparent page for glyphs that no longer fit on the existing ones.
bool SdlAssets::AddPage(std::string& error) {
    int side = packer_->pageWidth();
    SDL_Texture* tex = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, side, side);
    if (!tex) {
        error = std::string("atlas texture: ") + SDL_GetError();
        return false;
    }
    // A new static texture has undefined contents, so it is cleared before letters are written
    // into parts of it.
    std::vector<Uint32> zero(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    SDL_UpdateTexture(tex, nullptr, zero.data(), side * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    pages_.push_back(tex);
    return true;
}

// Turns pixels into fractions of the page side: on a 4096 px page, x = 1024 with w = 512 gives
// 0.25 to 0.375. One side length serves both axes because pages are square.
AtlasRegion SdlAssets::Region(const AtlasPacker::Placement& at, int w, int h) const {
    float side = static_cast<float>(packer_->pageWidth());
    return {at.page, at.x / side, at.y / side, (at.x + w) / side, (at.y + h) / side};
}

// Null for a page number outside pages_.
SDL_Texture* SdlAssets::Page(int page) const {
    return page >= 0 && page < static_cast<int>(pages_.size()) ? pages_[static_cast<std::size_t>(page)] : nullptr;
}

// The pointer stays good for the life of this object, since sprites_ is filled only during
// loading.
const SpriteFrame* SdlAssets::FindSprite(const std::string& name) {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> SdlAssets::SpriteNames() const {
    std::vector<std::string> names;
    for (const auto& [name, frame] : sprites_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// A failed open is stored as null as well, so a size that cannot be opened is tried and logged
// once, not on each call.
TTF_Font* SdlAssets::Font(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!f) LogError("font " + fontPath_ + " at " + std::to_string(pixelSize) + " px: " + TTF_GetError());
    fonts_[pixelSize] = f;
    return f;
}

// Uses the same clamp as FindGlyph, so both work from the same font size. Without a font it
// answers with the pixel size for both values, so callers still get a usable line height.
FontMetrics SdlAssets::Metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    TTF_Font* f = Font(pixelSize);
    if (!f) return {static_cast<float>(pixelSize), static_cast<float>(pixelSize)};
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(TTF_FontLineSkip(f))};
}

// Returns null when the font lacks the character. A glyph without ink, or one that could not be
// drawn or placed, still comes back with its advance, so text keeps its spacing.
const GlyphFrame* SdlAssets::FindGlyph(char32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    // The size goes in the upper 32 bits and the character in the lower: U+AC00 at 32 px gives
    // 0x200000AC00.
    std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second.present ? &found->second.frame : nullptr;
    // The entry is made before the font is asked, with present false. An early return below
    // therefore also caches the miss, and the next call answers null at once.
    CachedGlyph& g = glyphs_[key];
    TTF_Font* font = Font(pixelSize);
    if (!font || !TTF_GlyphIsProvided32(font, codepoint)) return nullptr;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance);
    g.present = true;
    g.frame.advance = static_cast<float>(advance);
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!raw) return &g.frame;  // a space: advance only
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, format_, 0);
    SDL_FreeSurface(raw);
    if (!s) return &g.frame;
    // Crop to the inked pixels, so small letters take small room on the page.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    const SDL_PixelFormat* pf = s->format;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & pf->Amask) != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    }
    // x1 is still -1 if no pixel had any alpha; such a glyph takes no atlas room.
    if (x1 >= x0) {
        int w = x1 - x0 + 1, h = y1 - y0 + 1;
        AtlasPacker::Placement at;
        std::string error;
        bool placed = packer_->Add(w, h, at);
        // The packer may have moved on to a page without a texture yet. This loops because an
        // earlier AddPage failure can leave pages_ more than one page behind.
        while (placed && at.page >= static_cast<int>(pages_.size()))
            if (!AddPage(error)) {
                LogError(error);
                placed = false;
            }
        if (placed) {
            SDL_Rect dst{at.x, at.y, w, h};
            // Points at the first inked pixel. The upload keeps the pitch of the uncropped
            // surface, so each row step lands on the same column of the next row.
            const Uint8* src = static_cast<const Uint8*>(s->pixels) + y0 * s->pitch + x0 * 4;
            SDL_UpdateTexture(pages_[static_cast<std::size_t>(at.page)], &dst, src, s->pitch);
            g.frame.region = Region(at, w, h);
            g.frame.width = static_cast<float>(w);
            g.frame.height = static_cast<float>(h);
            // The bitmap starts at the pen, or left of it for a letter reaching back.
            g.frame.left = static_cast<float>(x0 + std::min(0, minx));
            g.frame.top = static_cast<float>(y0);
        }
    }
    SDL_FreeSurface(s);
    return &g.frame;
}
