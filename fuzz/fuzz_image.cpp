// PNG and JPEG decoding from memory (the format is sniffed from the bytes).
#include "FuzzSupport.h"
#include "platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (frostfuzz::quietLog(), true);
    (void)ready;
    engine::Image image;
    if (image.initWithImageData(data, size)) {
        // A decoded picture must hold exactly width * height RGBA pixels.
        if (image.getDataLen() != size_t(image.getWidth()) * size_t(image.getHeight()) * 4) std::abort();
    }
    return 0;
}
