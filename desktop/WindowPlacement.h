#pragma once
// The window's default size: portrait 9:16, as tall as 90% of the usable
// display height, narrowed further if the display is too narrow for that.
#include "CommandLine.h"

namespace frostcup {

// Pure arithmetic on a usable display area (pixels); 540x960 when unknown.
WindowSize fitPortraitWindow(int displayWidth, int displayHeight);
// The same shape as tall as the whole display: the frame of a full screen start.
WindowSize fitPortraitFrame(int displayWidth, int displayHeight);
// Asks SDL for the first display's usable area (needs SDL video started).
WindowSize defaultWindowSize();
// Asks SDL for the first display's whole size (needs SDL video started).
WindowSize fullscreenFrameSize();

}  // namespace frostcup
