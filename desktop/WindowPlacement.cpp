/*
 * Derives a 9:16 size from the display height, in integer arithmetic on tenths of the display. The
 * SDL queries feed that calculation and pass 0, 0 when they fail, which selects its fixed default.
 */
#include "WindowPlacement.h"

#include <SDL.h>

#include <algorithm>

namespace frostcup {

namespace {

WindowSize fitPortrait(int displayWidth, int displayHeight, int tenths) {
    if (displayWidth <= 0 || displayHeight <= 0) return {540, 960};
    int h = displayHeight * tenths / 10;
    int w = h * 9 / 16;
    const int maxW = displayWidth * tenths / 10;
    // At 9 tenths, 1080x2400 first gives 1215x2160; 1215 exceeds 972, so the result is 972x1728.
    if (w > maxW) {
        w = maxW;
        h = w * 16 / 9;
    }
    // The floor keeps a tiny display from rounding a side down to zero.
    return {std::max(w, 90), std::max(h, 160)};
}

}  // namespace

WindowSize fitPortraitWindow(int displayWidth, int displayHeight) {
    return fitPortrait(displayWidth, displayHeight, 9);
}

WindowSize fitPortraitFrame(int displayWidth, int displayHeight) {
    return fitPortrait(displayWidth, displayHeight, 10);
}

WindowSize defaultWindowSize() {
    SDL_Rect usable{};
    // Usable bounds leave out panels and docks; fall back to the whole display.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
        return fitPortraitWindow(0, 0);
    return fitPortraitWindow(usable.w, usable.h);
}

WindowSize fullscreenFrameSize() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return fitPortraitFrame(0, 0);
    return fitPortraitFrame(bounds.w, bounds.h);
}

}  // namespace frostcup
