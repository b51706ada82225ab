#include "renderer/TextureLoader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "base/Log.h"
#include "platform/Image.h"
#include "platform/WorkerPool.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace engine {

namespace {
// Workers tell waiting main threads here that a decode is done. Never
// destroyed: at exit a worker may still finish a decode after the statics
// made later than the worker pool have gone (the pool joins its threads
// only when its own turn comes).
std::mutex& doneMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::condition_variable& doneSignal() {
    static auto* c = new std::condition_variable;
    return *c;
}
}  // namespace

// What a worker makes of a file; written before `done`, read after it.
struct TextureLoader::Decode {
    // Its texture went away before a worker got to it: nothing to decode.
    std::atomic<bool> dropped{false};
    bool done = false;  // under doneMutex()
    bool ok = false;
    bool opaque = false;
    RefPtr<Image> image;      // premultiplied; kept for a picture that goes into no page
    TextureAtlas::Cell cell;  // the atlas cell, when the picture goes into one
};

TextureLoader::~TextureLoader() {
    for (Entry& e : _queue) e.texture->_loader = nullptr;
    for (Entry& e : _givenUp) e.texture->_loader = nullptr;
}

void TextureLoader::decodeFile(Decode& decode, const std::string& fullPath, bool packable) {
    RefPtr<Image> image(new Image());
    image->release();  // the RefPtr holds the only reference
    bool ok = !decode.dropped.load(std::memory_order_relaxed) && image->initWithImageFile(fullPath);
    if (ok) {
        Texture2D::premultiplyImage(*image);
        if (packable) decode.cell = TextureAtlas::prepare(*image);
        decode.opaque = Texture2D::allOpaque(image->getData(), image->getDataLen() / 4);
        decode.image = std::move(image);
    }
    {
        std::lock_guard<std::mutex> lock(doneMutex());
        decode.ok = ok;
        decode.done = true;
    }
    doneSignal().notify_all();
}

void TextureLoader::queue(Entry entry) {
    const bool packable = entry.packable;
    std::shared_ptr<Decode> decode = entry.decode = std::make_shared<Decode>();
    entry.mark = ++_lastMark;
    ++_started;
    WorkerPool::shared().submit([decode, path = entry.path, packable] { decodeFile(*decode, path, packable); });
    _queue.push_back(std::move(entry));
}

Texture2D* TextureLoader::start(const std::string& fullPath, const ImageSize& size, bool packable, bool held) {
    auto* texture = new Texture2D();
    texture->_loader = this;
    texture->_width = size.width;
    texture->_height = size.height;
    texture->_glWidth = static_cast<float>(size.width);
    texture->_glHeight = static_cast<float>(size.height);
    Entry entry;
    entry.texture = texture;
    entry.path = fullPath;
    entry.held = held;
    entry.packable = packable;
    queue(std::move(entry));
    return texture;
}

void TextureLoader::giveUp(Texture2D* texture, const std::string& fullPath) {
    if (!texture || texture->_loader) return;
    Entry entry;
    entry.texture = texture;
    entry.path = fullPath;
    entry.inPlace = entry.packable = texture->_page != nullptr;
    if (!entry.inPlace) texture->releaseStorage();
    texture->_loader = this;
    texture->_givenUp = true;
    ++texture->_placement;  // users make their coordinates again once it is back
    _givenUp.push_back(std::move(entry));
}

uint64_t TextureLoader::wake(const std::vector<Texture2D*>& textures) {
    uint64_t mark = 0;
    for (auto it = _givenUp.begin(); it != _givenUp.end();) {
        if (std::find(textures.begin(), textures.end(), it->texture) == textures.end()) {
            ++it;
            continue;
        }
        Entry e = std::move(*it);
        it = _givenUp.erase(it);  // a deque's erase leaves no other iterator valid
        e.texture->_givenUp = false;
        queue(std::move(e));
        mark = _lastMark;
    }
    return mark;
}

void TextureLoader::wake(Texture2D* texture) {
    auto it = std::find_if(_givenUp.begin(), _givenUp.end(), [&](const Entry& e) { return e.texture == texture; });
    if (it != _givenUp.end()) queue(takeGivenUp(it));
}

TextureLoader::Entry TextureLoader::takeGivenUp(std::deque<Entry>::iterator it) {
    Entry e = std::move(*it);
    _givenUp.erase(it);
    e.texture->_givenUp = false;
    return e;
}

bool TextureLoader::isDone(const Decode& decode) {
    std::lock_guard<std::mutex> lock(doneMutex());
    return decode.done;
}

void TextureLoader::waitFor(const Decode& decode) {
    std::unique_lock<std::mutex> lock(doneMutex());
    doneSignal().wait(lock, [&] { return decode.done; });
}

uint64_t TextureLoader::costOfFront() const {
    const Entry& e = _queue.front();
    const TextureAtlas::Cell& cell = e.decode->cell;
    if (!cell.pixels.empty()) {
        const uint64_t copied = static_cast<uint64_t>(cell.cellW()) * static_cast<uint64_t>(cell.cellH());
        const uint64_t page = static_cast<uint64_t>(TextureAtlas::kPageSize) * TextureAtlas::kPageSize;
        const bool newPage =
            e.inPlace ? _atlas.isGivenUp(e.texture->_page) : _atlas.needsNewPage(cell.cellW(), cell.cellH());
        return copied + (newPage ? page * kNewStorageWeight : 0);
    }
    const uint64_t pixels = static_cast<uint64_t>(e.texture->_width) * static_cast<uint64_t>(e.texture->_height);
    return pixels * (1 + kNewStorageWeight);
}

void TextureLoader::completeFront() {
    Entry e = std::move(_queue.front());
    _queue.pop_front();
    complete(std::move(e));
}

void TextureLoader::complete(Entry e) {
    Texture2D* texture = e.texture;
    texture->_loader = nullptr;
    const int w = texture->_width, h = texture->_height;
    std::shared_ptr<Decode> decode = std::move(e.decode);
    const Decode& d = *decode;
    bool ok = d.ok && d.image && d.image->getWidth() == w && d.image->getHeight() == h;
    // A picture that gave up its pixels goes back to its place in its page
    // (else, its file having changed, into a texture of its own).
    if (ok && e.inPlace && !_atlas.restoreCell(d.cell, texture))
        ok = texture->initWithPixels(d.image->getData(), w, h, d.opaque);
    else if (ok && !e.inPlace && (d.cell.pixels.empty() || !_atlas.place(d.cell, texture)))
        ok = texture->initWithPixels(d.image->getData(), w, h, d.opaque);
    ++texture->_placement;  // users that made coordinates while it was pending make them again
    const bool decoded = d.ok;
    // Giving a big buffer back to the system costs about as much as the
    // upload: a worker frees the decoded pixels.
    WorkerPool::shared().submit([spent = std::move(decode)] { (void)spent; });
    if (!ok) {
        // A file that does not decode has been named by the decoder, once.
        if (decoded) logWithTag(LogLevel::Warning, "texture", "cannot upload texture %s", e.path.c_str());
        texture->initAsBlank(w, h);
        ++texture->_placement;
        if (onFailed) onFailed(texture, e.path);
    }
    if (onCompleted) onCompleted(texture);
}

uint64_t TextureLoader::uploadSome(uint64_t pixelBudget, bool waitForDecodes) {
    uint64_t spent = 0;
    while (!_queue.empty() && !_queue.front().held) {
        const Decode& d = *_queue.front().decode;
        if (!isDone(d)) {
            if (!waitForDecodes) break;
            waitFor(d);
        }
        // The next picture goes up only if it fits what is left of the budget
        // (the first of a frame always does).
        const uint64_t cost = std::max<uint64_t>(1, costOfFront());
        if (spent > 0 && spent + cost > pixelBudget) break;
        spent += cost;
        completeFront();
    }
    // What the last input asked for goes from the next frame on.
    for (Entry& e : _queue) e.held = false;
    return spent;
}

void TextureLoader::finish(Texture2D* texture) {
    auto given = std::find_if(_givenUp.begin(), _givenUp.end(), [&](const Entry& e) { return e.texture == texture; });
    if (given != _givenUp.end()) {
        // Needed before it was woken: decoded here and now.
        Entry e = takeGivenUp(given);
        e.decode = std::make_shared<Decode>();
        decodeFile(*e.decode, e.path, e.packable);
        complete(std::move(e));
        return;
    }
    auto it = std::find_if(_queue.begin(), _queue.end(), [&](const Entry& e) { return e.texture == texture; });
    if (it == _queue.end()) return;
    for (size_t n = static_cast<size_t>(it - _queue.begin()) + 1; n > 0 && !_queue.empty(); --n) {
        waitFor(*_queue.front().decode);
        completeFront();
    }
}

void TextureLoader::finishAll() {
    while (!_queue.empty()) {
        waitFor(*_queue.front().decode);
        completeFront();
    }
}

void TextureLoader::forget(Texture2D* texture) {
    auto it = std::find_if(_queue.begin(), _queue.end(), [&](const Entry& e) { return e.texture == texture; });
    if (it != _queue.end()) {
        if (it->decode) it->decode->dropped.store(true, std::memory_order_relaxed);
        _queue.erase(it);
    }
    auto given = std::find_if(_givenUp.begin(), _givenUp.end(), [&](const Entry& e) { return e.texture == texture; });
    if (given != _givenUp.end()) _givenUp.erase(given);
    texture->_loader = nullptr;
    texture->_givenUp = false;
}

}  // namespace engine
