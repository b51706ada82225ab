// Render texture: painting into an off-screen picture and saving it as PNG.
//   rendertexture [--headless] [--frames N] [--screenshot out.png]
#include "../common/ExampleHost.h"
#include "RenderTextureLayer.h"

int main(int argc, char** argv) { return example::runLayer<example::RenderTextureLayer>("rendertexture", argc, argv); }
