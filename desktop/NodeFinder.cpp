/*
 * Turns a node name into the node a player would see, or into a sentence saying why there is none.
 * One recursive walk in draw order serves both the name search and the front-to-back comparison,
 * so the two agree on what is in front. Visibility is then judged by climbing from a node to the
 * root.
 */
#include "NodeFinder.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "2d/Node.h"
#include "Script.h"
#include "ui/ScrollView.h"

namespace frostcup {

using namespace engine;

namespace {

// Children with negative z, the node, then the rest: the order they are drawn.
template <typename Visit>
void walkInDrawOrder(Node* node, const Visit& visit) {
    // Sorting comes first because the loops rely on ascending z. Children with z -1, 0 and 2 are
    // visited as -1, the node, 0, 2. The list is held by reference, so visit must not add or
    // remove children.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walkInDrawOrder(children[i], visit);
    visit(node);
    for (; i < children.size(); ++i) walkInDrawOrder(children[i], visit);
}

// The node on the way to the root that keeps this one from being seen, or
// null: one not visible, or a scroll view clipping to its bounds with the
// node's centre scrolled out of them (a list item out of sight).
const Node* hiddenBy(const Node* node) {
    const Vec2 centre = worldCentre(node);
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return n;
        // The node itself is exempt, since a scroll view clips what it contains and not its own
        // box. Nested scroll views are each tested against the same centre.
        const auto* view = n != node ? dynamic_cast<const ScrollView*>(n) : nullptr;
        if (view && view->isClippingToBounds()) {
            const Size& size = view->getViewSize();
            // The view's box is brought into world space, where the centre already is, so moved or
            // scaled ancestors are accounted for.
            const Rect shown = view->getNodeToWorldTransform().applyToRect(Rect(0, 0, size.width, size.height));
            if (!shown.containsPoint(centre)) return n;
        }
    }
    return nullptr;
}

}  // namespace

std::string nodeClassName(const Node* node) {
    // typeid on the dereferenced pointer gives the object's actual class, not Node. The node must
    // not be null.
    const char* mangled = typeid(*node).name();
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free as the deleter. If demangling
    // fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string full = (status == 0 && name) ? name.get() : mangled;
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

std::string describeNode(const Node* node) {
    if (!node) return "(nothing)";
    const std::string cls = nodeClassName(node);
    if (node->getName().empty()) return "a " + cls;
    return node->getName() == cls ? cls : node->getName() + " (" + cls + ")";
}

// An index of -1 means not found, so the answer is false when either node is outside the tree, and
// also when both are the same node.
bool drawnInFront(Node* root, const Node* a, const Node* b) {
    int at = 0, aIndex = -1, bIndex = -1;
    walkInDrawOrder(root, [&](Node* n) {
        if (n == a) aIndex = at;
        if (n == b) bIndex = at;
        ++at;
    });
    return aIndex > bIndex && bIndex >= 0;
}

bool onOneBranch(const Node* a, const Node* b) {
    for (const Node* n = a; n; n = n->getParent())
        if (n == b) return true;
    for (const Node* n = b; n; n = n->getParent())
        if (n == a) return true;
    return false;
}

Vec2 worldCentre(const Node* node) {
    const Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

NodeSearch findFrontmostVisible(Node* root, const std::string& wanted) {
    NodeSearch result;
    const std::string name = quoteForMessage(wanted);
    if (!root) {
        result.why = "no scene is running";
        return result;
    }
    std::vector<Node*> found;
    walkInDrawOrder(root, [&](Node* n) {
        if (n->getName() == wanted) found.push_back(n);
    });
    if (found.empty()) {
        result.why = "no node named " + name + " in the running scene";
        return result;
    }
    // The list is in draw order, so reading it from the back meets the front-most match first.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (!hiddenBy(*it) && (*it)->getDisplayedOpacity() > 0) {
            result.node = *it;
            return result;
        }
    }
    // Say why the front-most one is not seen.
    const Node* front = found.back();
    std::string why;
    if (const Node* hider = hiddenBy(front))
        why = hider == front       ? "is hidden"
              : hider->isVisible() ? "is scrolled out of sight in " + describeNode(hider)
                                   : "is hidden (its ancestor " + describeNode(hider) + " is not visible)";
    else why = "is fully transparent";
    result.why = found.size() == 1 ? "the node " + name + " " + why
                                   : "none of the " + std::to_string(found.size()) + " nodes named " + name +
                                         " is visible; the front-most " + why;
    return result;
}

}  // namespace frostcup
