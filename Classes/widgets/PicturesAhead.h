#pragma once
// Pictures a scene shows on a later tap (a dialog's frame and buttons, a
// pour's stream, a bar's icons), decoded on worker threads ahead of it and
// sent to the texture cache a few a frame, then held there (a sweep of
// unused textures leaves them) until they are no longer wanted. The tap
// then finds them loaded: the same textures it would have made itself,
// without the decode.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "renderer/Texture2D.h"

namespace engine {
class ImageLoadJob;
class Node;
}  // namespace engine

class PicturesAhead {
public:
    // Decodes running at once: a long list (a bar's hundred icons) neither
    // starts a hundred threads on one frame nor crowds the other threads.
    static constexpr size_t kDecodesInFlight = 6;
    // Main-thread time a step may spend sending decoded pictures up (at
    // least one goes each step).
    static constexpr double kUploadBudgetMs = 1.0;

    // The full paths of pictures named as the game names them (what `want`
    // takes: the workers do no look-ups).
    static std::vector<std::string> fullPaths(const std::vector<const char*>& names);

    PicturesAhead() = default;
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

    // The pictures wanted now, in the order they should come (full paths:
    // the workers do no look-ups). Ones wanted before and not any more leave
    // the texture cache unless something shows them; a missing file is left
    // to the tap's own load, which names it.
    void want(const std::vector<std::string>& fullPaths);
    // One frame's piece: finished decodes go up to the GPU (within the
    // budget) and waiting ones start. False when there was nothing to do.
    bool step();
    bool isComplete() const { return jobs.empty() && waiting.empty(); }
    // Steps on every frame `owner` runs until all are loaded (the owner
    // holds this object: the schedule ends with it).
    void stepWhileRunning(engine::Node* owner);
    size_t held() const { return textures.size(); }
    // The textures it holds, for the scene that owns it to count among its
    // own (see engine::Node::addOwnTextures).
    void addTextures(std::vector<engine::Texture2D*>& out) const {
        for (const auto& t : textures) out.push_back(t.get());
    }

private:
    void startWaiting();

    std::vector<std::string> keys;
    std::deque<std::string> waiting;  // not started yet, in order
    std::map<std::string, std::shared_ptr<engine::ImageLoadJob>> jobs;
    std::vector<engine::RefPtr<engine::Texture2D>> textures;
};
