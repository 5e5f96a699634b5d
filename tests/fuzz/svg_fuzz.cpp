// The SVG loader: the check, and for what passes it the rasteriser, which must then finish
// quickly (libFuzzer's -timeout catches a stall).
#include <SDL_image.h>

#include <cstdint>
#include <string_view>

#include "platform/render/svg_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    SvgInfo info;
    std::string why;
    if (!CheckSvg(text, info, why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    if (info.width <= 0 || info.height <= 0 || info.width > 4096 || info.height > 4096) __builtin_trap();
    // Rasterised at most at 256 px on the longer side, as small sprites are.
    int longer = std::max(info.width, info.height);
    int w = std::max(1, info.width * 256 / longer), h = std::max(1, info.height * 256 / longer);
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr) SDL_FreeSurface(s);
    if (rw) SDL_RWclose(rw);
    return 0;
}
