#pragma once
// Looks up nodes of a scene by name for the script's tap-node and
// expect-node, the way a player sees them: only nodes that are drawn count,
// and of several, the one drawn last (in front) wins.
#include <string>

#include "base/Types.h"

namespace engine {
class Node;
}

namespace frostcup {

struct NodeSearch {
    engine::Node* node = nullptr;  // the front-most visible node of the name, or null
    std::string why;               // when null: why no node counts, as a script failure reads
};

// Searches the tree under root in draw order. A node counts when it and all
// its ancestors are visible and it is not fully transparent.
NodeSearch findFrontmostVisible(engine::Node* root, const std::string& name);

// The centre of the node's box (0, 0, content size) in world points.
engine::Vec2 worldCentre(const engine::Node* node);

// "Dimmer (LayerColor)", "GamePauseLayer", "a LayerColor" for an unnamed node.
std::string describeNode(const engine::Node* node);

// The class of a node without namespaces ("engine::Layer" -> "Layer").
std::string nodeClassName(const engine::Node* node);

// True when a is drawn after (in front of) b in the tree under root.
bool drawnInFront(engine::Node* root, const engine::Node* a, const engine::Node* b);

// True when a is b or one is an ancestor of the other.
bool onOneBranch(const engine::Node* a, const engine::Node* b);

}  // namespace frostcup
