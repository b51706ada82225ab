// Every part of the pack the generator writes, one function per catalogue.
#pragma once

#include "Gfx.h"
#include "Pack.h"

#include <string>

namespace gen {

constexpr int kCupCount = 29;
constexpr int kLidCount = 29;
constexpr int kFlavourCount = 19;
constexpr int kDecoCount = 19;
constexpr int kSceneCount = 14;

struct Flavour {
    const char* name;  // shown on the label
    const char* icon;  // file name inside pickjuice/flavor/
    int h, s, b;       // colour shift of the slush picture
};
const Flavour& flavour(int i);
// The flavour's colour as the recoloured slush shows it.
Col flavourColour(int i);

std::string cupBehindName(int i);
std::string cupFrontName(int i);
std::string lidBehindName(int i);
std::string lidFrontName(int i);
void drawCup(int i, Pic& behind, Pic& front);
void drawLid(int i, Pic& behind, Pic& front);
// The grey-white slush before any flavour is applied (300 x 435).
void drawSlush(Pic& p);
void drawMask(Pic& p);
// A straw picture (120 x 660).
void drawStraw(int i, Pic& p);

// Draws a whole drink (lid, cup, two-flavour slush, straw; straw -1 = none)
// with the cup centre at (cx, cy) and cup pixels scaled by k.
void composeDrink(Pic& out, double cx, double cy, double k, int cup, int lid, int f1, int f2, int straw);

void makeCups(Pack& pack);
void makeLids(Pack& pack);
void makeMachines(Pack& pack);
void makeDecorations(Pack& pack);
void makeBackgrounds(Pack& pack);
void makeButtons(Pack& pack);
void makeMiniGame(Pack& pack);
void makeMisc(Pack& pack);
void makeMascot(Pack& pack);
void makeParticles(Pack& pack);
void makeConfig(Pack& pack);
void makeSounds(Pack& pack, const std::string& workDir);
void makeMockups(Pack& pack);
// The program icon in the hicolor sizes and as SVG, under icons/.
void makeIcons(Pack& pack);

}  // namespace gen
