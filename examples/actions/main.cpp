// Actions and eases: the same move under different eases, and a sequence of
// actions on one sprite.
//   actions [--headless] [--frames N] [--screenshot out.png]
#include "../common/ExampleHost.h"
#include "ActionsLayer.h"

int main(int argc, char** argv) { return example::runLayer<example::ActionsLayer>("actions", argc, argv); }
