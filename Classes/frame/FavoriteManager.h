#pragma once
// The player's saved drinks, kept as picture files on storage: under
// <storage>/<dir>/fav one full-size PNG per drink, and under
// <storage>/<dir>/fav/thumbnail its thumbnail with the same file name. The
// folders are the only record. Names are the decimal text of a millisecond
// clock; a save never replaces an existing picture (it takes the next free
// number instead).
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class RenderTexture;
}

class FavoriteManager {
public:
    static FavoriteManager* getInstance();

    // Thumbnail size = picture size x this (0.3 at start); the wall sizes its cells with it.
    void setThumbScale(float scale) { thumbScale = scale; }
    float getThumbScale() const { return thumbScale; }

    // Writes the render texture's picture and its thumbnail. The completion
    // (when set) hears, before this returns, whether both files were written.
    void saveToFavorite(engine::RenderTexture* texture, const std::function<void(bool)>& completion,
                        const std::string& dirName);
    // The same for a running game: the picture is read back in the next
    // frame, its thumbnail in the one after, and both are written on the
    // picture writer's thread; the completion runs on the main thread, in a frame
    // after both writes have ended (with false when either failed). The
    // listing below waits for such writes.
    void saveToFavoriteInBackground(engine::RenderTexture* texture, const std::function<void(bool)>& completion,
                                    const std::string& dirName);
    // Appends the saved pictures and their thumbnails, paired by file name and
    // sorted by it (clock names as numbers: oldest first): entry i of both
    // lists is one drink. A picture without a
    // thumbnail, a thumbnail without a picture, and a file cut short are
    // skipped with a log line.
    void obtainFavoritePaths(std::vector<std::string>& pictures, std::vector<std::string>& thumbnails,
                             const std::string& dirName);
    // Appends the full paths of the ".png" and ".jpg" files in `dir`, sorted by name as above.
    void getFilesPathByDir(const std::string& dir, std::vector<std::string>& paths);
    void deleteFile(const std::string& path);

    // <storage>/<dirName>/fav and its thumbnail folder.
    static std::string pictureDirectory(const std::string& dirName);
    static std::string thumbnailDirectory(const std::string& dirName);
    // The clock value a save names its files after: milliseconds of the wall
    // clock in wrapping 32-bit arithmetic (AppDelegate's clock).
    static int32_t clockName();

private:
    void save(engine::RenderTexture* texture, const std::function<void(bool)>& completion, const std::string& dirName,
              bool inBackground);
    // The picture drawn at the thumbnail scale into a new render texture (null when it cannot be made).
    engine::RenderTexture* drawThumbnail(engine::RenderTexture* texture);
    std::set<std::string> reserved;  // picture paths of background saves not yet written

    FavoriteManager() = default;
    float thumbScale = 0.3f;
};
