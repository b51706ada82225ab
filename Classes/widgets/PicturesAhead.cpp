#include "widgets/PicturesAhead.h"

#include <algorithm>
#include <set>

#include "2d/Node.h"
#include "base/Director.h"
#include "base/WorkCounters.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "renderer/TextureCache.h"

using namespace engine;

namespace {
TextureCache* cache() { return Director::getInstance()->getTextureCache(); }
}  // namespace

std::vector<std::string> PicturesAhead::fullPaths(const std::vector<const char*>& names) {
    std::vector<std::string> files;
    files.reserve(names.size());
    for (const char* name : names) files.push_back(FileUtils::getInstance()->fullPathForFilename(name));
    return files;
}

void PicturesAhead::want(const std::vector<std::string>& fullPaths) {
    std::vector<RefPtr<Texture2D>> held;
    std::map<std::string, std::shared_ptr<ImageLoadJob>> running;
    std::deque<std::string> queued;
    std::set<std::string> seen;
    for (const std::string& key : fullPaths) {
        if (key.empty() || !seen.insert(key).second || !FileUtils::getInstance()->isFileExist(key)) continue;
        if (Texture2D* loaded = cache()->getTextureForKey(key)) held.emplace_back(loaded);
        else if (auto job = jobs.find(key); job != jobs.end()) running[key] = job->second;
        else queued.push_back(key);
    }
    std::vector<std::string> old = fullPaths;
    old.swap(keys);
    jobs.swap(running);
    waiting.swap(queued);
    textures.swap(held);
    held.clear();  // the old ones: now only what shows them holds them
    // Jobs no longer wanted finish on their own; their pictures are dropped.
    for (const std::string& key : old)
        if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
            cache()->removeUnusedTextureForKey(key);
    startWaiting();
}

void PicturesAhead::startWaiting() {
    while (jobs.size() < kDecodesInFlight && !waiting.empty()) {
        const std::string key = waiting.front();
        waiting.pop_front();
        // A tap may have loaded it meanwhile: nothing to decode.
        if (Texture2D* loaded = cache()->getTextureForKey(key)) textures.emplace_back(loaded);
        else jobs[key] = ImageLoadJob::start(key);
    }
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
    const double started = threadCpuMs();
    bool did = false;
    for (auto it = jobs.begin(); it != jobs.end();) {
        if (did && threadCpuMs() - started >= kUploadBudgetMs) break;
        if (!it->second->done()) {
            ++it;
            continue;
        }
        RefPtr<Image> image = it->second->take();
        // A tap may have loaded it already (it came before the worker).
        Texture2D* texture = cache()->getTextureForKey(it->first);
        if (!texture && image) texture = cache()->addDecodedFile(image.get(), it->first);
        if (texture) textures.emplace_back(texture);
        it = jobs.erase(it);
        did = true;
    }
    const size_t before = waiting.size();
    startWaiting();
    return did || waiting.size() != before;
}
