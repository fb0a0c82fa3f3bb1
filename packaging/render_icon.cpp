// render_icon SVG SIZE PNG: rasterises the menu icon at SIZE x SIZE pixels with SDL_image, the
// same SVG loader the game draws its art with, so the PNG icons always match the drawing.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "Usage: render_icon SVG SIZE PNG\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0 || size > 4096) {
        std::fprintf(stderr, "render_icon: bad size %s (expected 1 to 4096)\n", argv[2]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* icon = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
    if (in) SDL_RWclose(in);
    if (!icon) {
        std::fprintf(stderr, "render_icon: cannot read %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    const bool written = IMG_SavePNG(icon, argv[3]) == 0;
    if (!written) std::fprintf(stderr, "render_icon: cannot write %s: %s\n", argv[3], SDL_GetError());
    SDL_FreeSurface(icon);
    return written ? 0 : 1;
}
