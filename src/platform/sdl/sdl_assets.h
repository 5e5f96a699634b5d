// LIMITATIONS: sprites are rasterised once, at their SVG's own width and height (longer side at
//   most 1024 px), by SDL_image's SVG reader with its limits (no CSS, no <use>, no clip paths,
//   masks, filters or <text>); a sprite added to the folder later needs a restart. Glyphs are
//   rasterised on first use at the asked pixel size and never evicted; no kerning, no shaping.
// DEPENDENCIES: SDL2, SDL2_image (SVG), SDL2_ttf, fontconfig (a font covering Hangul, e.g. the
//   Debian package fonts-nanum). Included only inside src/platform/sdl/.
//
// The pictures and letters of the SDL back end: every SVG of the sprites folder rasterised on a
// small thread pool, packed onto a few large atlas pages (so a battle frame binds few textures),
// and glyphs added to the same pages as text needs them. Textures are made on the calling thread.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/atlas_packer.h"
#include "platform/render/render_assets.h"

struct AssetSetup {
    std::string spritesDir;   // "" = the game's content/sprites
    int threads = 0;          // rasteriser threads; 0 = up to 4, by the machine's cores
    int maxSpriteSide = 1024;
};

// The font file fontconfig offers for Korean text, checked to hold U+AC00; "" and a message
// naming the package to install when there is none.
std::string FindHangulFont(std::string& error);

class SdlAssets : public RenderAssets {
public:
    // Null with `error` set when the font is missing or the renderer refuses a page.
    static std::unique_ptr<SdlAssets> Create(SDL_Renderer* renderer, const AssetSetup& setup, std::string& error);
    ~SdlAssets() override;
    SdlAssets(const SdlAssets&) = delete;
    SdlAssets& operator=(const SdlAssets&) = delete;

    const SpriteFrame* FindSprite(const std::string& name) override;
    AtlasRegion SolidRegion() override { return solid_; }
    const GlyphFrame* FindGlyph(char32_t codepoint, int pixelSize) override;
    FontMetrics Metrics(int pixelSize) override;

    SDL_Texture* Page(int page) const;
    int pageCount() const { return static_cast<int>(pages_.size()); }
    std::vector<std::string> SpriteNames() const override;
    double loadMs() const { return loadMs_; }
    int spriteCount() const { return static_cast<int>(sprites_.size()); }

private:
    explicit SdlAssets(SDL_Renderer* renderer);
    bool LoadSprites(const AssetSetup& setup, std::string& error);
    bool AddPage(std::string& error);
    TTF_Font* Font(int pixelSize);
    AtlasRegion Region(const AtlasPacker::Placement& at, int w, int h) const;

    SDL_Renderer* renderer_;
    Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
    std::unique_ptr<AtlasPacker> packer_;
    std::vector<SDL_Texture*> pages_;
    std::unordered_map<std::string, SpriteFrame> sprites_;
    AtlasRegion solid_;
    std::string fontPath_;
    std::unordered_map<int, TTF_Font*> fonts_;
    struct CachedGlyph {
        GlyphFrame frame;
        bool present = false;
    };
    std::unordered_map<std::uint64_t, CachedGlyph> glyphs_;
    double loadMs_ = 0;
};
