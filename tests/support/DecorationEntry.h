#pragma once
// The decoration scene as the juice scene leaves it: the full cup's picture
// written, the scene entered through its fade and its item bar slid in.
class DecorationLayer;

namespace frosttest {

class GameHarness;

// The decoration layer on top; null when the full cup's picture cannot be
// written or the scene did not come.
DecorationLayer* enterDecoration(GameHarness& game);

}  // namespace frosttest
