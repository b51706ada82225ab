#pragma once
// Tells the scene controller how to make the scenes written so far.
// Called at start-up before the first scene is made. A scene that already
// has a factory keeps it, so a host or a test can put its own in first.
void registerGameScenes();
