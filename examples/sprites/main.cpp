// Sprites: a few tinted, semi-transparent sprites with procedurally drawn
// pictures, moved and turned by actions over a colour background.
//   sprites [--headless] [--frames N] [--screenshot out.png]
#include "../common/ExampleHost.h"
#include "SpritesLayer.h"

int main(int argc, char** argv) { return example::runLayer<example::SpritesLayer>("sprites", argc, argv); }
