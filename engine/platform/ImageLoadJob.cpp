#include "platform/ImageLoadJob.h"

#include <chrono>
#include <thread>

#include "platform/Image.h"
#include "platform/WorkerPool.h"
#include "renderer/Texture2D.h"

namespace engine {

std::shared_ptr<ImageLoadJob> ImageLoadJob::start(const std::string& fullPath) { return start(fullPath, nullptr); }

std::shared_ptr<ImageLoadJob> ImageLoadJob::start(const std::string& fullPath, std::function<void(Image&)> prepare) {
    std::shared_ptr<ImageLoadJob> job(new ImageLoadJob(fullPath));
    // The shared workers decode it (they run the job here when no thread can be had).
    WorkerPool::shared().submit([job, prepare] {
        auto* image = new Image();
        if (!image->initWithImageFile(job->_path)) {
            image->release();
            image = nullptr;
        } else if (prepare) {
            prepare(*image);
        }
        if (image) Texture2D::premultiplyImage(*image);
        job->_image = image;
        job->_done.store(true, std::memory_order_release);
    });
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

void ImageLoadJob::waitAll() { WorkerPool::shared().waitIdle(); }

void ImageLoadJob::wait() const {
    while (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace engine
