// Armature: the loading mascot's bones, animation, speed and callbacks.
//   armature [--headless] [--frames N] [--screenshot out.png]
#include "../common/ExampleHost.h"
#include "ArmatureLayer.h"

int main(int argc, char** argv) {
    int rc = example::runLayer<example::ArmatureLayer>("armature", argc, argv);
    engine::ArmatureDataManager::destroyInstance();
    return rc;
}
