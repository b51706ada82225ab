#pragma once
// The next pour's pictures, made before the tap that pours: the slush
// picture tinted in the centred machine's colour, and the other pictures the
// pour shows (its stream's frames, the switch turned on), decoded (and
// tinted) on worker threads and sent up to the GPU one per frame, so the tap
// only shows them. The pixels are the ones a tap would
// have made itself.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "renderer/Texture2D.h"
#include "widgets/PicturesAhead.h"

namespace engine {
class ImageLoadJob;
}  // namespace engine

class PourPreparation {
public:
    struct Tint {
        int hue = 0, saturation = 0, brightness = 0;
    };

    PourPreparation() = default;
    PourPreparation(const PourPreparation&) = delete;
    PourPreparation& operator=(const PourPreparation&) = delete;

    // Starts on machine `index` (full paths: the workers do no look-ups),
    // dropping what was prepared for another one (its pictures leave the
    // texture cache unless shown); `shown`: the other pictures the pour shows. The same index again changes nothing.
    void prepare(int index, const Tint& tint, const std::string& slushPath, const std::vector<std::string>& shown);
    // One piece a frame: a finished decode goes up to the GPU.
    void step();
    // The tinted slush of `index`, waiting for its worker when it is still
    // running. Null when `index` was not prepared or its picture failed.
    engine::Texture2D* tintedSlush(int index);
    int preparedIndex() const { return index; }
    bool isComplete() const { return tintJob == nullptr && pictures.isComplete(); }

private:
    void makeTintTexture();

    int index = -1;
    std::shared_ptr<engine::ImageLoadJob> tintJob;
    engine::RefPtr<engine::Texture2D> tinted;
    PicturesAhead pictures;
};
