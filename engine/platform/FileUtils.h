#pragma once
// Finds and reads files. Game code names content by paths relative to the
// asset root ("config/cupandlid.plist"); the host sets the root and the
// writable directory (where the game keeps the pictures it makes).
#include <cstdint>
#include <string>
#include <vector>

#include "base/Value.h"

namespace engine {

using Data = std::vector<uint8_t>;

class FileUtils {
public:
    static FileUtils* getInstance();
    // Drops the instance (tests start each case from a fresh one).
    static void destroyInstance();

    // Both roots are stored absolute (a relative one is taken from the
    // current directory at the time of the call) and end in '/'.
    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const { return _assetRoot; }

    // Writable directory, always ending in '/'; created when missing.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // An absolute path is returned as it is; a relative one is looked up in
    // the asset root first, then in the writable directory. A file that is in
    // neither gives the path under the asset root (so error lines name it).
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    // True the first time a problem with this file is reported in this run
    // (firstReportAbout on its full path): log a missing file once, not at
    // every use.
    bool isFirstReportOf(const std::string& filename) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    // Whole-file reads; an unreadable file gives an empty result and a log line.
    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Writes through a temporary file and a rename, so an interrupted write
    // never leaves a half-written file in place of the old one.
    bool writeDataToFile(const Data& data, const std::string& fullPath) const {
        return writeFileAtomically(data, fullPath);
    }
    // The same without an instance, for writer threads (an instance may come
    // and go on the main thread meanwhile).
    static bool writeFileAtomically(const Data& data, const std::string& fullPath);
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;

    // Creates the folder and its missing parents, each with mode 0700; false
    // (with `error` saying which folder and why) when that fails.
    bool createDirectory(const std::string& fullPath, std::string* error = nullptr) const;
    // Removes the "*.tmp" files an interrupted writeDataToFile left under
    // `dir` (a crash between writing and renaming); returns how many.
    int removeInterruptedWrites(const std::string& dir) const;
    bool removeFile(const std::string& fullPath) const;

    // XML property lists (dict, array, string, integer, real, true/false;
    // date and data kept as strings). A missing or malformed file gives an
    // empty container and a log line naming the file and the problem.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;

private:
    FileUtils() = default;
    std::string _assetRoot;
    std::string _writablePath;
};

}  // namespace engine
