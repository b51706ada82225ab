#pragma once

namespace engine {

class Renderer;

// GL drivers make a program's machine code for the states it is drawn with
// on its first draw (Mesa's llvmpipe takes 2-5 ms for each, even when its
// disk cache has the code). This draws, once at start-up, the states nearly
// every scene uses, on the current target with quads of no area, so the
// frame stays as it was and the game's first frames do not pay for them.
void warmUpDriver(Renderer* renderer);

}  // namespace engine
