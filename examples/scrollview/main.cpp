// Scroll view: a horizontal and a vertical ScrollView with a delegate.
//   scrollview [--headless] [--frames N] [--screenshot out.png]
#include "../common/ExampleHost.h"
#include "ScrollViewLayer.h"

int main(int argc, char** argv) { return example::runLayer<example::ScrollViewLayer>("scrollview", argc, argv); }
