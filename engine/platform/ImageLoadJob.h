#pragma once
// Decodes one picture file on a thread of its own, so a large picture the
// player asked for (a scene background) costs the main thread its upload
// only. The main thread polls done() each frame and then takes the image;
// nothing is kept once it has been taken (or the job is dropped).
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "base/Ref.h"

namespace engine {

class Image;

class ImageLoadJob {
public:
    // `fullPath`: an absolute path (the worker does no look-ups of its own).
    static std::shared_ptr<ImageLoadJob> start(const std::string& fullPath);
    // The same, with `prepare` run on the worker on the decoded picture (as
    // the decoder gives it, before premultiplying): work a picture needs
    // before it becomes a texture (a tint) leaves the main thread too.
    static std::shared_ptr<ImageLoadJob> start(const std::string& fullPath, std::function<void(Image&)> prepare);
    ~ImageLoadJob();

    const std::string& path() const { return _path; }
    bool done() const { return _done.load(std::memory_order_acquire); }
    // After done(): the decoded picture, premultiplied as textures want it
    // (the caller takes the reference), or
    // null when the file could not be decoded (the decoder has logged why).
    RefPtr<Image> take();
    // Blocks until done() (tests).
    void wait() const;
    // Blocks until no job's worker runs (before the file system goes away).
    static void waitAll();

private:
    explicit ImageLoadJob(std::string fullPath) : _path(std::move(fullPath)) {}
    std::string _path;
    Image* _image = nullptr;  // written by the worker before _done, read by the main thread after it
    std::atomic<bool> _done{false};
};

}  // namespace engine
