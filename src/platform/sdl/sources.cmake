# sources of src/platform/sdl: the SDL2 back end (window, offscreen renderer, SDL_image, SDL_ttf,
# SDL_mixer, events). The root links the targets found here to coopraid_core.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
list(APPEND CORE_SOURCES
  src/platform/sdl/offscreen.cpp
  src/platform/sdl/sdl_assets.cpp
  src/platform/sdl/sdl_audio.cpp
  src/platform/sdl/sdl_draw.cpp
  src/platform/sdl/sdl_input.cpp
  src/platform/sdl/sdl_shot.cpp
  src/platform/sdl/sdl_window.cpp
)
