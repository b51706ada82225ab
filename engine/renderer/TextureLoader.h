#pragma once
// The texture cache's loads in flight. A picture file asked for while the
// game builds a scene or handles a frame becomes a pending texture of the
// size its header gives; the shared worker pool decodes it, premultiplies
// it, finds its transparent margins and builds its atlas cell, and the main
// thread only uploads it: a few each frame (uploadSome, under a budget of
// pixels), or all up to one that is needed at once (finish: a pending
// texture that is drawn, captured or read finishes there, so nothing ever
// shows a picture that is not in yet). Uploads go in the order the pictures
// were asked for, so atlas pages fill as they would if each had loaded
// at once.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ImageHeader.h"

namespace engine {

class Texture2D;
class TextureAtlas;

class TextureLoader {
public:
    explicit TextureLoader(TextureAtlas& atlas) : _atlas(atlas) {}
    // Textures still pending stay blank (the game is closing).
    ~TextureLoader();
    TextureLoader(const TextureLoader&) = delete;
    TextureLoader& operator=(const TextureLoader&) = delete;

    // A new pending texture (reference count 1) for the file at `fullPath`,
    // decoded on a worker; `packable`: it may go into an atlas page.
    // `held`: asked for by input handled just before a frame, which already
    // pays for what the input built: the next uploadSome leaves it (and
    // what was asked for after it) to the one after.
    Texture2D* start(const std::string& fullPath, const ImageSize& size, bool packable, bool held = false);
    // What an upload costs, in pixels copied: a picture that needs new GL
    // storage (a texture of its own, a new atlas page) costs that storage
    // kNewStorageWeight times over, since making it (the driver clears it)
    // costs about ten times a copy into storage that is already there.
    static constexpr uint64_t kNewStorageWeight = 10;
    // Uploads the oldest pending pictures, at least one and then as long as
    // `pixelBudget` (in the cost above) allows. `waitForDecodes`: a picture not decoded yet is
    // waited for (the same uploads in the same frames on every run, for a
    // clock that does not follow the wall clock); else the uploads stop there
    // until the next call.
    // Gives what it spent, in that cost.
    uint64_t uploadSome(uint64_t pixelBudget, bool waitForDecodes);
    // Uploads every picture asked for up to and including `texture`.
    void finish(Texture2D* texture);
    void finishAll();
    // A pending texture is going away: its load is dropped.
    void forget(Texture2D* texture);
    // Loads in flight (given-up pictures not counted until woken).
    size_t pendingCount() const { return _queue.size(); }
    // Loads started so far (tells whether any were asked for since a look).
    uint64_t startedCount() const { return _started; }

    // Gives up the pixels of a picture that is in: it is pending again, with
    // the path of its file, but nothing decodes it until it is woken or
    // needed (finish). A picture of its own lets go of its GL storage; a
    // packed one keeps its place in its page (the atlas gives up the page's
    // storage, see TextureAtlas::giveUpPage) and goes back there.
    void giveUp(Texture2D* texture, const std::string& fullPath);
    // Queues those of `textures` that gave up their pixels for decoding and
    // upload as any load, in the order they gave them up. The mark returned
    // is in once isInUpTo says so (0 when none of them had given up).
    uint64_t wake(const std::vector<Texture2D*>& textures);
    void wake(Texture2D* texture);
    // Whether every load queued up to `mark` is in.
    bool isInUpTo(uint64_t mark) const { return _queue.empty() || _queue.front().mark > mark; }
    size_t givenUpCount() const { return _givenUp.size(); }

    // Called after a load that failed (the decoder has logged why) has left
    // its texture blank, with the texture and its file's path.
    std::function<void(Texture2D*, const std::string&)> onFailed;
    // Called after each pending texture is in (uploaded or left blank).
    std::function<void(Texture2D*)> onCompleted;

private:
    struct Decode;
    struct Entry {
        Texture2D* texture;  // weak: a texture that goes away forgets its entry
        std::string path;
        std::shared_ptr<Decode> decode;  // null while given up
        bool held = false;
        bool packable = false;
        bool inPlace = false;  // a packed picture going back to its place in its page
        uint64_t mark = 0;     // the order it was queued in
    };
    // What a worker does with a file (or the main thread, for a given-up
    // picture needed at once).
    static void decodeFile(Decode& decode, const std::string& fullPath, bool packable);
    void queue(Entry entry);
    // Takes a given-up picture's entry off that list (it is no longer given up).
    Entry takeGivenUp(std::deque<Entry>::iterator it);
    // Uploads a decoded entry taken off the queue.
    void complete(Entry e);
    static void waitFor(const Decode& decode);
    static bool isDone(const Decode& decode);
    // Uploads the oldest entry (decoded) and takes it off the queue.
    void completeFront();
    uint64_t costOfFront() const;

    TextureAtlas& _atlas;
    std::deque<Entry> _queue;
    uint64_t _started = 0;
    std::deque<Entry> _givenUp;
    uint64_t _lastMark = 0;
};

}  // namespace engine
