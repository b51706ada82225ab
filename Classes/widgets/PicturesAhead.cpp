#include "widgets/PicturesAhead.h"

#include <algorithm>

#include "2d/Node.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "renderer/TextureCache.h"

using namespace engine;

namespace {
TextureCache* cache() { return Director::getInstance()->getTextureCache(); }
}  // namespace

void PicturesAhead::want(const std::vector<std::string>& fullPaths) {
    std::vector<RefPtr<Texture2D>> held;
    std::map<std::string, std::shared_ptr<ImageLoadJob>> running;
    for (const std::string& key : fullPaths) {
        if (key.empty() || !FileUtils::getInstance()->isFileExist(key)) continue;
        if (Texture2D* loaded = cache()->getTextureForKey(key)) held.emplace_back(loaded);
        else if (auto job = jobs.find(key); job != jobs.end()) running[key] = job->second;
        else running[key] = ImageLoadJob::start(key);
    }
    std::vector<std::string> old = fullPaths;
    old.swap(keys);
    jobs.swap(running);
    textures.swap(held);
    held.clear();  // the old ones: now only what shows them holds them
    // Jobs no longer wanted finish on their own; their pictures are dropped.
    for (const std::string& key : old)
        if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
            cache()->removeUnusedTextureForKey(key);
}

void PicturesAhead::stepWhileRunning(Node* owner) {
    const std::string key = "PicturesAhead.step";
    owner->schedule(
        [this, owner, key](float) {
            if (!step() && isComplete()) owner->unschedule(key);
        },
        key);
}

bool PicturesAhead::step() {
    for (auto it = jobs.begin(); it != jobs.end(); ++it) {
        if (!it->second->done()) continue;
        RefPtr<Image> image = it->second->take();
        // A tap may have loaded it already (it came before the worker).
        Texture2D* texture = cache()->getTextureForKey(it->first);
        if (!texture && image) texture = cache()->addDecodedFile(image.get(), it->first);
        if (texture) textures.emplace_back(texture);
        jobs.erase(it);
        return true;
    }
    return false;
}
