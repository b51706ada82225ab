#pragma once
// Writes pictures as PNG files on a thread of its own, so a capture costs
// the main thread only its read-back: the encode (which spreads its rows over
// more threads) and the write (temporary file, sync, rename) run behind the
// game. Writes run one after another in the order given, so the last picture
// given for a path is the one its file ends with.
//
// Until a write has finished, its picture stays readable from memory:
// Image::initWithImageFile (and so every texture and sprite made from the
// path) takes the pixels from here instead of the file, so no reader ever
// sees the previous picture or a half-written one, and none waits. A write
// is never dropped: leaving the scene that asked for it changes nothing, and
// the writer finishes every queued write before the process ends.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class PictureWriter {
public:
    // RGBA8 pixels, rows top-down (bottom-up as GL reads them back, when said).
    struct Picture {
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        bool premultiplied = false;
        bool bottomUp = false;
    };
    // Runs on the writer's thread once the file is written (true) or the
    // write failed (false; the previous file is left as it was, and the
    // writer has logged why). It must only do thread-safe things: log, post
    // to the main thread.
    using Done = std::function<void(bool written)>;

    static PictureWriter* getInstance();
    ~PictureWriter();  // finishes every queued write

    // Queues `picture` to be written to `fullPath` as PNG (RGBA, or RGB when
    // `withAlpha` is false). The picture is readable under that path from
    // now on (see pending). With `keepUntilRead` it stays in memory after the
    // write too, until it has been read once (a picture the next scene shows
    // at once is then not decoded again from the file just written); a later
    // write of the path replaces it, so at most one is kept per path.
    void write(Picture&& picture, const std::string& fullPath, bool withAlpha, Done done = nullptr,
               bool keepUntilRead = false);

    // The picture last queued for `fullPath` while its write is not finished
    // (or, kept until read, not read yet); null when none is.
    std::shared_ptr<const Picture> pending(const std::string& fullPath) const;
    // The same for a reader: a kept picture read after its write is dropped,
    // and then handed over whole (the only reference left is the one returned;
    // the reader may take its pixels instead of copying them).
    std::shared_ptr<Picture> read(const std::string& fullPath);
    bool isPending(const std::string& fullPath) const { return pending(fullPath) != nullptr; }
    // A file is there, or being written.
    static bool existsOrPending(const std::string& fullPath);

    // Blocks until every write of `fullPath` queued so far has finished (a
    // picture kept until read stays readable).
    void wait(const std::string& fullPath);
    void waitAll();
    size_t queued() const;
    // Pixel bytes of the pictures held in memory now (queued, being written,
    // or kept until read), for memory figures.
    size_t heldBytes() const;

    // Tests: a held writer starts no further write until released (a slow disk).
    void holdForTesting(bool hold);

private:
    struct Job {
        std::shared_ptr<Picture> picture;
        std::string path;
        bool withAlpha = true;
        Done done;
    };
    struct Entry {
        std::shared_ptr<Picture> latest;
        int writes = 0;  // queued or running
        bool keepUntilRead = false;
        bool read = false;  // by a reader since it was queued
    };

    PictureWriter() = default;
    void run();
    static bool writeOne(const Job& job);
    static Picture uprightCopy(const Picture& bottomUp);
    // Turns a bottom-up picture's rows top-down in place.
    static void turnUpright(Picture& picture);

    mutable std::mutex _mutex;
    std::condition_variable _wake, _finished;
    std::deque<Job> _jobs;
    std::map<std::string, Entry> _pending;
    std::thread _thread;
    bool _stopping = false;
    bool _held = false;
    int _running = 0;
};

}  // namespace engine
