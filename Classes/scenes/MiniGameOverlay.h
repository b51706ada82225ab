#pragma once
// Pieces shared by the mini-game's full-screen overlays (tips, pause,
// success, failure): a touch swallower that claims every touch, the black
// dimmer of alpha 150 over the whole real design area, and the overlays'
// buttons, which use one picture for both looks and never zoom.
#include <functional>
#include <string>
#include <vector>

#include "base/Types.h"

namespace engine {
class ControlButton;
class FiniteTimeAction;
class Node;
class Ref;
class Sequence;
class Sprite;
}  // namespace engine

namespace minigame {

constexpr uint8_t kDimmerAlpha = 150;

// Every touch that begins while `layer` is on the stage is claimed and
// swallowed, so only the overlay's own buttons (drawn above it) react.
void swallowAllTouches(engine::Node* layer);

// The black dimmer at the origin, as large as the real design size.
void addDimmer(engine::Node* layer);

// A sprite placed at design point `at` (centred canvas) and added at z 0.
// Missing pictures give a log line and an empty sprite, so the layout holds.
engine::Sprite* addPicture(engine::Node* parent, const std::string& image, const engine::Vec2& at);

// A button from one picture for both looks, named `name`, placed at design
// point `at`, added at z 0; `onClick` receives the button on touch up inside.
engine::ControlButton* addButton(engine::Node* parent, const std::string& image, const std::string& name,
                                 const engine::Vec2& at, const std::function<void(engine::Ref*)>& onClick);

// A sequence of `steps`, written as a braced list at the call sites.
engine::Sequence* timeline(std::vector<engine::FiniteTimeAction*> steps);

// The name of a node that sent a click ("" for anything else).
std::string senderName(engine::Ref* sender);

// What the end overlays' two buttons do: "ResetBtn" posts "gameReset",
// "NextBtn" posts "gameNext"; then the overlay removes itself.
void answerEndOverlay(engine::Node* overlay, engine::Ref* sender);

}  // namespace minigame
