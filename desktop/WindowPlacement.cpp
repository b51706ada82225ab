#include "WindowPlacement.h"

#include <SDL.h>

#include <algorithm>

namespace frostcup {

WindowSize fitPortraitWindow(int displayWidth, int displayHeight) {
    if (displayWidth <= 0 || displayHeight <= 0) return {540, 960};
    int h = displayHeight * 9 / 10;
    int w = h * 9 / 16;
    const int maxW = displayWidth * 9 / 10;
    if (w > maxW) {
        w = maxW;
        h = w * 16 / 9;
    }
    return {std::max(w, 90), std::max(h, 160)};
}

WindowSize defaultWindowSize() {
    SDL_Rect usable{};
    // Usable bounds leave out panels and docks; fall back to the whole display.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
        return fitPortraitWindow(0, 0);
    return fitPortraitWindow(usable.w, usable.h);
}

}  // namespace frostcup
