#pragma once
// What the cup and lid selection scenes share about their icon strips: the
// icons and their adapter, the intro glide, and the random pick with the
// slide that brings the picked icon into view.
#include <functional>
#include <string>

#include "base/Types.h"

class OraSimpleAdapter;
class VelGridView;

namespace IconStrip {

// Seconds the intro holds the strip six rows on, glides it back, then waits.
constexpr float kIntroHold = 0.5f;
constexpr float kIntroGlide = 2.0f;
constexpr float kIntroSettle = 0.1f;
constexpr int kIntroRows = 6;
// The random slide and how long the strip stays locked for it.
constexpr float kRandomSlide = 1.0f;
constexpr float kRandomLock = 1.4f;
constexpr int kRandomPrice = 5;
// The catalogue size the strip's row bookkeeping was first written for.
constexpr int kShippedCount = 29;

// One icon per catalogue item from `pattern` (a printf pattern with the
// index), with a grey-tinted copy for the pressed look.
OraSimpleAdapter* makeAdapter(const char* pattern, int count);

// A vertical one-column strip of `size` with 40 points between icons and
// the bottom margin that lets the last icon reach the top.
VelGridView* makeStrip(const engine::Size& size, float bottomMargin, const std::string& category);

// The intro: the strip shows up six rows on and glides back to the first
// icon. `begin` and `end` run when it starts and when it is over.
void runIntro(VelGridView* grid, const std::function<void()>& begin, const std::function<void()>& end);

// A random index below `count` (from the start-up seeded 48-bit generator).
int pickRandom(int count);

// Slides the strip so the picked icon comes into view, from the row
// bookkeeping `firstInView` of a list of `count` icons; the slide never
// takes the strip past its ends. Returns the new bookkeeping value.
int slideTo(VelGridView* grid, int picked, int firstInView, int count);

// The bookkeeping value for a strip at rest at offset `y`.
int firstInViewAt(VelGridView* grid, float y);

}  // namespace IconStrip
