// Button bodies and white symbols shared by the button, mini-game and misc
// pictures.
#pragma once

#include "Gfx.h"

namespace gen {

void roundButton(cairo_t* cr, double cx, double cy, double r, Col c);
void pillButton(cairo_t* cr, double x, double y, double w, double h, Col c);
// Strokes the current path with the dark ink, then fills it.
void symbolPaint(cairo_t* cr, double lw, Col fill);
void symbolStroke(cairo_t* cr, double lw, Col c);
void symArrow(cairo_t* cr, double cx, double cy, double s, int dir);
void symPlay(cairo_t* cr, double cx, double cy, double s);
void symReset(cairo_t* cr, double cx, double cy, double s);
void symHeart(cairo_t* cr, double cx, double cy, double s, Col c);
void coin(cairo_t* cr, double cx, double cy, double r);
void dice(cairo_t* cr, double cx, double cy, double s, double rotDeg);

}  // namespace gen
