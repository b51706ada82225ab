#include "scenes/PourPreparation.h"

#include <algorithm>

#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "widgets/ImageColorSpace.h"

using namespace engine;

namespace {
TextureCache* textures() { return Director::getInstance()->getTextureCache(); }
}  // namespace

void PourPreparation::prepare(int machine, const Tint& tint, const std::string& slushPath,
                              const std::vector<std::string>& pictures) {
    if (machine == index) return;
    index = machine;
    tinted = nullptr;
    tintJob = nullptr;
    if (!slushPath.empty() && FileUtils::getInstance()->isFileExist(slushPath))
        tintJob = ImageLoadJob::start(slushPath, [tint](Image& image) {
            ImageColorSpace::imageWithHSB(&image, tint.hue, tint.saturation, tint.brightness);
        });
    // Pictures both machines show (the switch) stay; the old machine's own go.
    std::vector<RefPtr<Texture2D>> held;
    std::map<std::string, std::shared_ptr<ImageLoadJob>> jobs;
    for (const std::string& key : pictures) {
        // A missing picture is left to the tap's own load, which names it.
        if (key.empty() || !FileUtils::getInstance()->isFileExist(key)) continue;
        if (Texture2D* loaded = textures()->getTextureForKey(key)) held.emplace_back(loaded);
        else if (auto running = pictureJobs.find(key); running != pictureJobs.end()) jobs[key] = running->second;
        else jobs[key] = ImageLoadJob::start(key);
    }
    std::vector<std::string> old;
    old.swap(pictureKeys);
    pictureJobs.swap(jobs);
    pictureTextures.swap(held);
    pictureKeys = pictures;
    held.clear();
    for (const std::string& key : old)
        if (!key.empty() && std::find(pictures.begin(), pictures.end(), key) == pictures.end())
            textures()->removeUnusedTextureForKey(key);
}

void PourPreparation::step() {
    if (tintJob && tintJob->done()) {
        makeTintTexture();
        return;
    }
    for (auto it = pictureJobs.begin(); it != pictureJobs.end(); ++it) {
        if (!it->second->done()) continue;
        RefPtr<Image> image = it->second->take();
        // The tap may have loaded it already (it came before the worker).
        Texture2D* texture = textures()->getTextureForKey(it->first);
        if (!texture && image) texture = textures()->addDecodedFile(image.get(), it->first);
        if (texture) pictureTextures.emplace_back(texture);
        pictureJobs.erase(it);
        return;
    }
}

void PourPreparation::makeTintTexture() {
    RefPtr<Image> image = tintJob->take();
    tintJob = nullptr;
    if (!image) return;
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    if (texture->initWithImage(image.get())) tinted = texture;
}

Texture2D* PourPreparation::tintedSlush(int machine) {
    if (machine != index || machine < 0) return nullptr;
    if (tintJob) {
        tintJob->wait();
        makeTintTexture();
    }
    return tinted.get();
}
