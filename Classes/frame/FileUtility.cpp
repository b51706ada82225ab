/*
 * Wraps POSIX and stdio calls behind plain boolean answers. Creation, the type tests and the
 * folder walk share one lstat-based check, so they judge a path by what it is itself and not by
 * what a link points to. removeDir calls itself for each subfolder and builds child paths with
 * get_file_path. The sweep for interrupted writes only chooses the roots and leaves the deleting
 * to the engine.
 */
#include "frame/FileUtility.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/FileUtils.h"
#include "utils/YpoSystemFunction.h"

namespace {

bool statIs(const std::string& path, mode_t type) {
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & S_IFMT) == type;
}

}  // namespace

std::string FileUtility::getStoragePath() { return YpoSystemFunction().getSDCardPath() + "/"; }

bool FileUtility::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    // The umask stays as the user set it: a save folder open to every
    // account on a shared machine is not what anyone wants.
    if (mkdir(path.c_str(), 0777) == 0) return true;
    // EEXIST alone is not enough: a regular file or a link of that name raises it too, and only a
    // real directory counts as success.
    return errno == EEXIST && is_dir(path);
}

bool FileUtility::isFileExist(const std::string& path) {
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool FileUtility::createFile(const std::string& path) {
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool FileUtility::is_file(const std::string& path) { return statIs(path, S_IFREG); }

bool FileUtility::is_dir(const std::string& path) { return statIs(path, S_IFDIR); }

std::string FileUtility::get_file_path(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// "/a/b" has its last slash at 2 and gives "/a"; "/a" (slash at 0) and "a/b" (slash at 1) come
// back whole.
std::string FileUtility::getFileDirectory(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash < 2) return path;
    return path.substr(0, slash);
}

bool FileUtility::removeDir(const std::string& path) {
    if (is_file(path)) {
        std::remove(path.c_str());
        return true;
    }
    if (!is_dir(path)) return true;
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const std::string child = get_file_path(path, entry->d_name);
        // is_dir does not follow links, so a link to a folder matches neither branch and the
        // recursion cannot leave the tree.
        if (is_dir(child)) {
            removeDir(child);
            // The recursive call empties the child but keeps it, so it is removed here; rmdir
            // succeeds only on an empty folder, and one still holding a link stays.
            rmdir(child.c_str());
        } else if (is_file(child)) {
            std::remove(child.c_str());
        }
    }
    closedir(dir);
    return true;
}

int FileUtility::removeInterruptedWrites() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    int removed = 0;
    const std::string writable = files->getWritablePath();
    if (!writable.empty() && writable != "/") removed += files->removeInterruptedWrites(writable);
    // Asked for directly, because getStoragePath() would turn an empty answer into "/".
    const std::string storage = YpoSystemFunction().getSDCardPath();
    if (!storage.empty() && storage != "/") removed += files->removeInterruptedWrites(storage);
    return removed;
}
