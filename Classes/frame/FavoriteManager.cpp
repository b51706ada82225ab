#include "frame/FavoriteManager.h"

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/Scheduler.h"
#include "frame/AppDelegate.h"
#include "frame/FileUtility.h"
#include "platform/Image.h"
#include "platform/PictureWriter.h"
#include "renderer/Renderer.h"

using namespace engine;

namespace {

const char* const kTag = "favorites";

void renderQueued() {
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->render();
}

bool endsWith(const std::string& s, const char* ending) {
    const size_t n = std::strlen(ending);
    return s.size() >= n && s.compare(s.size() - n, n, ending) == 0;
}

std::string fileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Names are clock values, so numbers sort as numbers (oldest drink first,
// negative values too); other names come after them, by text.
bool nameLess(const std::string& a, const std::string& b) {
    auto number = [](const std::string& name, long long& value) {
        char* end = nullptr;
        errno = 0;
        value = std::strtoll(name.c_str(), &end, 10);
        return end != name.c_str() && errno == 0 && std::strcmp(end, ".png") * std::strcmp(end, ".jpg") == 0;
    };
    long long x = 0, y = 0;
    const bool xn = number(a, x), yn = number(b, y);
    if (xn != yn) return xn;
    if (xn && x != y) return x < y;
    return a < b;
}

bool pathLess(const std::string& a, const std::string& b) { return nameLess(fileName(a), fileName(b)); }

// A PNG ends with its IEND chunk and a JPEG with its end marker: a file
// without one was cut short (a crash mid-write, a full card).
bool isWholePicture(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[8] = {}, tail[12] = {};
    bool whole = false;
    if (std::fread(head, 1, sizeof head, f) == sizeof head && std::fseek(f, -long(sizeof tail), SEEK_END) == 0 &&
        std::fread(tail, 1, sizeof tail, f) == sizeof tail) {
        static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        static const unsigned char kIend[8] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
        if (std::memcmp(head, kPng, 8) == 0) whole = std::memcmp(tail, kIend, 8) == 0;
        else if (head[0] == 0xff && head[1] == 0xd8) whole = tail[10] == 0xff && tail[11] == 0xd9;
    }
    std::fclose(f);
    return whole;
}

bool savePicture(RenderTexture* texture, const std::string& path) {
    Image* image = texture->newImage(true);
    if (!image) return false;
    const bool saved = image->saveToFile(path, true);
    image->release();
    return saved;
}

}  // namespace

FavoriteManager* FavoriteManager::getInstance() {
    static FavoriteManager* instance = new FavoriteManager();
    return instance;
}

std::string FavoriteManager::pictureDirectory(const std::string& dirName) {
    return FileUtility::get_file_path(FileUtility::get_file_path(FileUtility::getStoragePath(), dirName), "fav");
}

std::string FavoriteManager::thumbnailDirectory(const std::string& dirName) {
    return FileUtility::get_file_path(pictureDirectory(dirName), "thumbnail");
}

int32_t FavoriteManager::clockName() { return AppDelegate::seedFromTime(AppDelegate::now()); }

void FavoriteManager::saveToFavorite(RenderTexture* texture, const std::function<void(bool)>& completion,
                                     const std::string& dirName) {
    save(texture, completion, dirName, false);
}

void FavoriteManager::saveToFavoriteInBackground(RenderTexture* texture, const std::function<void(bool)>& completion,
                                                 const std::string& dirName) {
    save(texture, completion, dirName, true);
}

namespace {

// Two background writes and how they went; the writer's thread counts down.
struct BackgroundSave {
    std::atomic<int> remaining{2};
    std::atomic<bool> failed{false};
    void finished(bool written) {
        if (!written) failed = true;
        --remaining;
    }
};

}  // namespace

void FavoriteManager::save(RenderTexture* texture, const std::function<void(bool)>& completion,
                           const std::string& dirName, bool inBackground) {
    renderQueued();
    const std::string pictures = pictureDirectory(dirName);
    const std::string thumbnails = thumbnailDirectory(dirName);
    FileUtility::createDirectory(FileUtility::getFileDirectory(pictures));
    FileUtility::createDirectory(pictures);
    FileUtility::createDirectory(thumbnails);

    // The clock repeats (it wraps every 49.7 days) and two saves can share a
    // millisecond: take the next number until neither file exists (nor is
    // being written).
    uint32_t name = uint32_t(clockName());
    std::string picturePath, thumbnailPath;
    for (int tries = 0; tries < 100000; ++tries, ++name) {
        const std::string file = std::to_string(int32_t(name)) + ".png";
        picturePath = FileUtility::get_file_path(pictures, file);
        thumbnailPath = FileUtility::get_file_path(thumbnails, file);
        if (!reserved.count(picturePath) && !PictureWriter::existsOrPending(picturePath) &&
            !PictureWriter::existsOrPending(thumbnailPath))
            break;
    }

    auto report = [picturePath, completion](bool pictureOk, bool thumbnailOk) {
        if (!pictureOk || !thumbnailOk)
            logWithTag(LogLevel::Error, kTag, "saving %s %s", picturePath.c_str(),
                       pictureOk ? "kept the picture but not its thumbnail" : "failed");
        if (completion) completion(pictureOk && thumbnailOk);
    };
    if (!inBackground) {
        bool pictureSaved = false, thumbnailSaved = false;
        if (texture) {
            pictureSaved = savePicture(texture, picturePath);
            if (RenderTexture* small = drawThumbnail(texture)) thumbnailSaved = savePicture(small, thumbnailPath);
        }
        report(pictureSaved, thumbnailSaved);
        return;
    }

    // In the background: a frame after the one that drew the drink its
    // thumbnail is drawn and read back, a frame later the picture itself
    // (one piece a frame), and the drink's target is let go at once, before
    // the writer's thread has grown its encoder's buffers for the picture.
    // The writer's thread encodes and writes them. A frame after both writes have ended, the completion runs here
    // on the main thread.
    auto state = std::make_shared<BackgroundSave>();
    auto written = [state](bool ok) { state->finished(ok); };
    // The drink stays drawable until its picture is read back; only main-thread
    // code below holds it.
    auto source = std::make_shared<RefPtr<RenderTexture>>(texture);
    reserved.insert(picturePath);  // until its files are written, no other save takes the name
    auto frames = std::make_shared<int>(0);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->schedule(
        [this, state, source, frames, written, picturePath, thumbnailPath, report, scheduler](float) {
            // Call 1 comes in the frame of the press itself.
            ++*frames;
            if (*frames == 2) {
                RenderTexture* small = *source ? drawThumbnail(source->get()) : nullptr;
                if (!small || !small->saveToFileAsync(thumbnailPath, false, written)) state->finished(false);
            }
            if (*frames == 3) {
                if (!*source || !(*source)->saveToFileAsync(picturePath, false, written)) state->finished(false);
                *source = nullptr;
            }
            if (*frames < 3 || state->remaining > 0) return;
            reserved.erase(picturePath);
            scheduler->unschedule("FavoriteManager.save", state.get());
            const bool ok = !state->failed;
            report(ok, ok);
        },
        state.get(), 0, false, "FavoriteManager.save");
}

RenderTexture* FavoriteManager::drawThumbnail(RenderTexture* texture) {
    Sprite* sprite = texture->getSprite();
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(0, 0);
    const Size size = sprite->getContentSize();
    RenderTexture* small = RenderTexture::create(int(size.width * thumbScale), int(size.height * thumbScale));
    if (!small) return nullptr;
    sprite->setScale(thumbScale);
    small->begin();
    sprite->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, true);
    small->end();
    sprite->setScale(1.0f);
    renderQueued();
    return small;
}

void FavoriteManager::obtainFavoritePaths(std::vector<std::string>& pictures, std::vector<std::string>& thumbnails,
                                          const std::string& dirName) {
    // A drink saved in the background is listed once its files are whole.
    PictureWriter::getInstance()->waitAll();
    std::vector<std::string> found, foundThumbs;
    getFilesPathByDir(pictureDirectory(dirName), found);
    getFilesPathByDir(thumbnailDirectory(dirName), foundThumbs);
    // Both lists are sorted by file name the same way, so one walk pairs them.
    size_t t = 0;
    for (const std::string& picture : found) {
        const std::string name = fileName(picture);
        while (t < foundThumbs.size() && nameLess(fileName(foundThumbs[t]), name)) {
            logWithTag(LogLevel::Warning, kTag, "skipping %s: its picture is gone", foundThumbs[t].c_str());
            ++t;
        }
        if (t == foundThumbs.size() || fileName(foundThumbs[t]) != name) {
            logWithTag(LogLevel::Warning, kTag, "skipping %s: it has no thumbnail", picture.c_str());
            continue;
        }
        const std::string& thumbnail = foundThumbs[t++];
        if (!isWholePicture(picture) || !isWholePicture(thumbnail)) {
            logWithTag(LogLevel::Warning, kTag, "skipping %s: the picture or its thumbnail is damaged",
                       picture.c_str());
            continue;
        }
        pictures.push_back(picture);
        thumbnails.push_back(thumbnail);
    }
}

void FavoriteManager::getFilesPathByDir(const std::string& dir, std::vector<std::string>& paths) {
    if (!FileUtility::is_dir(dir)) return;
    DIR* listing = opendir(dir.c_str());
    if (!listing) {
        log("invalid path");
        return;
    }
    std::vector<std::string> found;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const std::string path = FileUtility::get_file_path(dir, entry->d_name);
        if (!FileUtility::is_file(path)) continue;
        if (endsWith(path, ".png") || endsWith(path, ".jpg")) found.push_back(path);
    }
    closedir(listing);
    std::sort(found.begin(), found.end(), pathLess);
    paths.insert(paths.end(), found.begin(), found.end());
}

void FavoriteManager::deleteFile(const std::string& path) { FileUtility::removeDir(path); }
