/*
 * Gives these drawing and sound steps empty bodies, so calling them produces no output.
 */
#include "Catalogue.h"
namespace gen {
void makeDecorations(Pack&) {}
void makeBackgrounds(Pack&) {}
void makeButtons(Pack&) {}
void makeMiniGame(Pack&) {}
void makeMisc(Pack&) {}
void makeMascot(Pack&) {}
void makeParticles(Pack&) {}
void makeConfig(Pack&) {}
void makeSounds(Pack&, const std::string&) {}
void drawStraw(int, Pic&) {}
}
