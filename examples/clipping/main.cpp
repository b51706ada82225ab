// Clipping: ClippingNode with a picture stencil, an alpha threshold and inversion.
//   clipping [--headless] [--frames N] [--screenshot out.png]
#include "../common/ExampleHost.h"
#include "ClippingLayer.h"

int main(int argc, char** argv) { return example::runLayer<example::ClippingLayer>("clipping", argc, argv); }
