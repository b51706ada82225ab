#include "scenes/PourPreparation.h"

#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "renderer/Texture2D.h"
#include "widgets/ImageColorSpace.h"

using namespace engine;

void PourPreparation::prepare(int machine, const Tint& tint, const std::string& slushPath,
                              const std::vector<std::string>& shown) {
    if (machine == index) return;
    index = machine;
    tinted = nullptr;
    tintJob = nullptr;
    if (!slushPath.empty() && FileUtils::getInstance()->isFileExist(slushPath))
        tintJob = ImageLoadJob::start(slushPath, [tint](Image& image) {
            ImageColorSpace::imageWithHSB(&image, tint.hue, tint.saturation, tint.brightness);
        });
    // Pictures both machines show (the switch) stay; the old machine's own go.
    pictures.want(shown);
}

void PourPreparation::step() {
    if (tintJob && tintJob->done()) {
        makeTintTexture();
        return;
    }
    pictures.step();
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
