// Particles: particle lists from the content pack, endless and as bursts.
//   particles [--headless] [--frames N] [--screenshot out.png]
#include "../common/ExampleHost.h"
#include "ParticlesLayer.h"

int main(int argc, char** argv) { return example::runLayer<example::ParticlesLayer>("particles", argc, argv); }
