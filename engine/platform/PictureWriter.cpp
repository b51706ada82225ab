#include "platform/PictureWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/PngFastEncoder.h"

namespace engine {

PictureWriter* PictureWriter::getInstance() {
    // Destroyed at exit, after main returns: the writes still queued are finished then.
    static PictureWriter writer;
    return &writer;
}

// Lifting the hold lets a held queue drain, since the worker returns only once no job is left. The
// thread is not joinable if nothing was ever written.
PictureWriter::~PictureWriter() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _held = false;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void PictureWriter::write(Picture&& picture, const std::string& fullPath, bool withAlpha, Done done,
                          bool keepUntilRead) {
    Job job;
    job.picture = std::make_shared<Picture>(std::move(picture));
    job.path = fullPath;
    job.withAlpha = withAlpha;
    job.done = std::move(done);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A path queued twice shares one entry: writes becomes 2 and readers get the second
        // picture, though both jobs still run in order. Clearing read stops an earlier read from
        // counting for the new picture.
        Entry& entry = _pending[fullPath];
        entry.latest = job.picture;
        ++entry.writes;
        entry.keepUntilRead = keepUntilRead;
        entry.read = false;
        _jobs.push_back(std::move(job));
        // Started by the first write, under the lock so that two callers cannot both start it.
        if (!_thread.joinable()) _thread = std::thread([this] { run(); });
    }
    _wake.notify_one();
}

std::shared_ptr<const PictureWriter::Picture> PictureWriter::pending(const std::string& fullPath) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _pending.find(fullPath);
    return it == _pending.end() ? nullptr : it->second.latest;
}

// Marks the entry as read, so run() may drop it after the last write. With no writes left, the
// entry was only being kept for this read and goes now, which can leave the caller as sole owner.
std::shared_ptr<PictureWriter::Picture> PictureWriter::read(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _pending.find(fullPath);
    if (it == _pending.end()) return nullptr;
    std::shared_ptr<Picture> picture = it->second.latest;
    it->second.read = true;
    if (it->second.writes == 0) _pending.erase(it);  // written and now read: the file takes over
    return picture;
}

bool PictureWriter::existsOrPending(const std::string& fullPath) {
    struct stat st {};
    // The queue is asked first because an entry goes only after its write has ended; the other
    // order could miss a file finished between the two tests.
    return getInstance()->isPending(fullPath) || (::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode));
}

// Returns at once for an unknown path, and does not tell whether the write succeeded.
void PictureWriter::wait(const std::string& fullPath) {
    std::unique_lock<std::mutex> lock(_mutex);
    _finished.wait(lock, [&] {
        auto it = _pending.find(fullPath);
        return it == _pending.end() || it->second.writes == 0;
    });
}

void PictureWriter::waitAll() {
    std::unique_lock<std::mutex> lock(_mutex);
    _finished.wait(lock, [&] { return _jobs.empty() && _running == 0; });
}

size_t PictureWriter::queued() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _jobs.size() + static_cast<size_t>(_running);
}

size_t PictureWriter::heldBytes() const {
    std::lock_guard<std::mutex> lock(_mutex);
    size_t bytes = 0;
    for (const auto& [path, entry] : _pending)
        if (entry.latest) bytes += entry.latest->pixels.size();
    for (const Job& job : _jobs)
        if (job.picture && (_pending.count(job.path) == 0 || _pending.at(job.path).latest != job.picture))
            bytes += job.picture->pixels.size();
    return bytes;
}

void PictureWriter::holdForTesting(bool hold) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _held = hold;
    }
    _wake.notify_all();
}

PictureWriter::Picture PictureWriter::uprightCopy(const Picture& p) {
    Picture up;
    up.width = p.width;
    up.height = p.height;
    up.premultiplied = p.premultiplied;
    up.pixels.resize(p.pixels.size());
    const size_t rowBytes = static_cast<size_t>(p.width) * 4;
    for (int row = 0; row < p.height; ++row)
        std::memcpy(up.pixels.data() + rowBytes * static_cast<size_t>(row),
                    p.pixels.data() + rowBytes * static_cast<size_t>(p.height - 1 - row), rowBytes);
    return up;
}

void PictureWriter::turnUpright(Picture& p) {
    const size_t rowBytes = static_cast<size_t>(p.width) * 4;
    if (p.pixels.size() < rowBytes * static_cast<size_t>(p.height)) return;  // not a whole picture: left to writeOne
    uint8_t* px = p.pixels.data();
    for (int top = 0, bottom = p.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(px + rowBytes * static_cast<size_t>(top), px + rowBytes * static_cast<size_t>(top + 1),
                         px + rowBytes * static_cast<size_t>(bottom));
    p.bottomUp = false;
}

bool PictureWriter::writeOne(const Job& job) {
    const Picture& p = *job.picture;
    PngFastOptions options;
    options.withAlpha = job.withAlpha;
    options.unpremultiply = p.premultiplied;
    options.bottomUp = p.bottomUp;
    Data png;
    // The encoder trusts the dimensions, so the buffer must match them exactly: 2x2 needs 16
    // bytes.
    if (p.pixels.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4 ||
        !encodePngFast(p.pixels.data(), p.width, p.height, options, png)) {
        logWithTag(LogLevel::Error, "image", "cannot save %s: PNG encoding failed", job.path.c_str());
        return false;
    }
    // Through "<path>.tmp" and a rename: the previous file stays whole until the new one is.
    if (!FileUtils::writeFileAtomically(png, job.path)) {
        logWithTag(LogLevel::Error, "image", "cannot save %s: the file could not be written", job.path.c_str());
        return false;
    }
    return true;
}

void PictureWriter::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return (!_jobs.empty() && !_held) || (_stopping && _jobs.empty()); });
        if (_jobs.empty()) return;  // stopping, and nothing left
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        ++_running;
        // Nobody but the writer holds the picture (no reader has taken it;
        // none can while the lock is held): its rows turn where they are,
        // so a screen-sized picture does not take twice its memory.
        if (job.picture->bottomUp) {
            auto it = _pending.find(job.path);
            const long holders = it != _pending.end() && it->second.latest == job.picture ? 2 : 1;
            if (job.picture.use_count() == holders) turnUpright(*job.picture);
        }
        lock.unlock();
        std::shared_ptr<Picture> upright;
        if (job.picture->bottomUp) {
            try {
                upright = std::make_shared<Picture>(uprightCopy(*job.picture));
            } catch (const std::bad_alloc&) {  // the readers turn the rows themselves
            }
        }
        if (upright) {
            // Readers from here on get the rows top-down, as a decoded file
            // has them (so they need not turn them on the main thread).
            lock.lock();
            auto it = _pending.find(job.path);
            if (it != _pending.end() && it->second.latest == job.picture) it->second.latest = upright;
            lock.unlock();
            job.picture = upright;
        }
        const bool written = writeOne(job);
        if (job.done) job.done(written);
        lock.lock();
        --_running;
        // Readers of the path now find the file (or, after a failure, the
        // previous one); a later write of the same path keeps its own picture.
        auto it = _pending.find(job.path);
        if (it != _pending.end() && --it->second.writes == 0 && (!it->second.keepUntilRead || it->second.read))
            _pending.erase(it);
        _finished.notify_all();
    }
}

}  // namespace engine
