#include "platform/ImageLoadJob.h"

#include <chrono>
#include <thread>

#include "base/Log.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {
std::atomic<int> running{0};
}  // namespace

std::shared_ptr<ImageLoadJob> ImageLoadJob::start(const std::string& fullPath) { return start(fullPath, nullptr); }

std::shared_ptr<ImageLoadJob> ImageLoadJob::start(const std::string& fullPath, std::function<void(Image&)> prepare) {
    std::shared_ptr<ImageLoadJob> job(new ImageLoadJob(fullPath));
    try {
        ++running;
        std::thread([job, prepare] {
            auto* image = new Image();
            if (!image->initWithImageFile(job->_path)) {
                image->release();
                image = nullptr;
            } else if (prepare) {
                prepare(*image);
            }
            if (image && !image->hasPremultipliedAlpha()) {
                // Textures hold premultiplied pixels: done here, the upload is a plain copy.
                Texture2D::premultiply(image->getData(), image->getData(), image->getDataLen() / 4);
                image->setPremultipliedAlpha(true);
            }
            job->_image = image;
            job->_done.store(true, std::memory_order_release);
            --running;
        }).detach();
    } catch (const std::system_error&) {
        --running;
        // No thread to be had: decode here, as before.
        logWithTag(LogLevel::Warning, "image", "no thread for decoding %s; decoding it at once", fullPath.c_str());
        auto* image = new Image();
        if (!image->initWithImageFile(fullPath)) {
            image->release();
            image = nullptr;
        } else if (prepare) {
            prepare(*image);
        }
        job->_image = image;
        job->_done.store(true, std::memory_order_release);
    }
    return job;
}

ImageLoadJob::~ImageLoadJob() {
    // The last owner may be the worker (the main thread dropped the job): the
    // picture was never handed to anyone else.
    if (_image) _image->release();
}

RefPtr<Image> ImageLoadJob::take() {
    if (!done() || !_image) return nullptr;
    RefPtr<Image> image(_image);
    _image->release();  // the RefPtr holds it now
    _image = nullptr;
    return image;
}

void ImageLoadJob::waitAll() {
    while (running.load() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void ImageLoadJob::wait() const {
    while (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace engine
