#pragma once
// Pictures a scene shows on a later tap (a dialog's frame and buttons, a
// pour's stream), decoded on worker threads ahead of it and sent to the
// texture cache one per frame, then held there (a sweep of unused textures
// leaves them) until they are no longer wanted. The tap then finds them
// loaded: the same textures it would have made itself, without the decode.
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
    PicturesAhead() = default;
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

    // The pictures wanted now (full paths: the workers do no look-ups).
    // Ones wanted before and not any more leave the texture cache unless
    // something shows them; a missing file is left to the tap's own load,
    // which names it.
    void want(const std::vector<std::string>& fullPaths);
    // One piece a frame: a finished decode goes up to the GPU. False when
    // there was nothing to do.
    bool step();
    bool isComplete() const { return jobs.empty(); }
    // Steps on every frame `owner` runs until all are loaded (the owner
    // holds this object: the schedule ends with it).
    void stepWhileRunning(engine::Node* owner);
    size_t held() const { return textures.size(); }

private:
    std::vector<std::string> keys;
    std::map<std::string, std::shared_ptr<engine::ImageLoadJob>> jobs;
    std::vector<engine::RefPtr<engine::Texture2D>> textures;
};
