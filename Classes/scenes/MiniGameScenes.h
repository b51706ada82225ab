#pragma once
// Tells the scene controller how to make the coin mini-game's scene.
void registerMiniGameScenes();
