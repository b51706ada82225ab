// Menus and buttons: Menu with MenuItemImage, ui::Button, ControlButton.
//   menus [--headless] [--frames N] [--screenshot out.png]
#include "../common/ExampleHost.h"
#include "MenusLayer.h"

int main(int argc, char** argv) { return example::runLayer<example::MenusLayer>("menus", argc, argv); }
