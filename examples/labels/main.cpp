// Labels: TrueType text from the content pack's font.
//   labels [--headless] [--frames N] [--screenshot out.png]
#include "../common/ExampleHost.h"
#include "LabelsLayer.h"

int main(int argc, char** argv) { return example::runLayer<example::LabelsLayer>("labels", argc, argv); }
