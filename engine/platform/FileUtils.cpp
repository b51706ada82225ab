/*
 * Turns file names into full paths under two roots and does the reading, writing and folder work
 * on them through POSIX calls. Reads go through fullPathForFilename(), so they accept relative
 * names, whereas the write, create and remove methods use the path as given. Failures come back as
 * an empty or false result instead of an exception from the file calls. The shared instance is
 * made on first use, with no locking around it; writeFileAtomically() is static and does without
 * it.
 */
#include "platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/Log.h"
#include "base/WorkCounters.h"

namespace engine {

namespace {
FileUtils* g_instance = nullptr;

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// Roots are made absolute once, when set: a path resolved under them is then
// absolute itself and is never prefixed a second time, and a later change of
// the working directory cannot move them.
std::string absoluteDirectory(const std::string& dir) {
    // An unset root must stay empty; made absolute, it would become the working directory.
    if (dir.empty()) return dir;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dir, ec);
    // Normalising works on the text alone: "/a/./b/../c" becomes "/a/c/".
    return withSlash(ec ? dir : p.lexically_normal().string());
}

bool regularFileExists(const std::string& path) {
    struct stat st;
    // stat() follows symbolic links, so a link to a file counts as one, while a folder does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_instance) g_instance = new FileUtils();
    return g_instance;
}

void FileUtils::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void FileUtils::setAssetRoot(const std::string& dir) { _assetRoot = absoluteDirectory(dir); }

void FileUtils::setWritablePath(const std::string& dir) {
    _writablePath = absoluteDirectory(dir);
    if (!_writablePath.empty() && !createDirectory(_writablePath))
        logWithTag(LogLevel::Error, "files", "cannot create writable directory %s", _writablePath.c_str());
}

std::string FileUtils::getWritablePath() const {
    if (!_writablePath.empty()) return _writablePath;
    // No host set one: a per-user temporary folder keeps the game working.
    return withSlash(std::filesystem::temp_directory_path().string()) + "frostcup-writable/";
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    if (isAbsolutePath(filename)) return filename;
    // With no asset root set, this is the bare relative name, looked up from the working
    // directory.
    std::string inAssets = _assetRoot + filename;
    if (regularFileExists(inAssets)) return inAssets;
    std::string inWritable = getWritablePath() + filename;
    if (regularFileExists(inWritable)) return inWritable;
    return inAssets;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !filename.empty() && regularFileExists(fullPathForFilename(filename));
}

bool FileUtils::isFirstReportOf(const std::string& filename) const {
    return firstReportAbout(fullPathForFilename(filename));
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (firstReportAbout(path)) logWithTag(LogLevel::Warning, "files", "cannot open %s", path.c_str());
        return {};
    }
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg() gives -1 on failure; that and an empty file both produce empty data.
    Data data(size > 0 ? static_cast<size_t>(size) : 0);
    if (!data.empty() && !in.read(reinterpret_cast<char*>(data.data()), size)) {
        logWithTag(LogLevel::Warning, "files", "cannot read %s", path.c_str());
        return {};
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    Data d = getDataFromFile(filename);
    return std::string(d.begin(), d.end());
}

bool FileUtils::writeFileAtomically(const Data& data, const std::string& fullPath) {
    // The temporary file sits beside the target because rename() replaces a file in one step only
    // within the same file system.
    std::string tmp = fullPath + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        logWithTag(LogLevel::Error, "files", "cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // The calls stand left of "&& ok" so that they run even after an earlier failure; otherwise
    // the file could stay open.
    ok = (std::fflush(f) == 0) && ok;
    // The contents must reach the disk before the rename. In the other order a power cut could
    // leave the new name pointing at missing data.
    ok = (::fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    // After a failed write the rename is not attempted, and the old file stays as it was.
    if (!ok || std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        logWithTag(LogLevel::Error, "files", "cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
        return false;
    }
    ++workCounters().filesWritten;
    workCounters().bytesWritten += data.size();
    // The rename itself reaches the disk with the folder's own sync.
    const auto slash = fullPath.find_last_of('/');
    // "/a/b.png" gives "/a", "/b.png" gives "/" and "b.png" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : fullPath.substr(0, slash);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeDataToFile(Data(text.begin(), text.end()), fullPath);
}

bool FileUtils::createDirectory(const std::string& fullPath, std::string* error) const {
    // Folder by folder, so each one made here gets 0700: what the game keeps
    // (a child's pictures) is for this account only.
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path built;
    for (const fs::path& part : fs::path(fullPath)) {
        built /= part;
        // "/data/game/" is walked as "/", "data", "game" and an empty part from the trailing
        // slash; the first and last need no mkdir().
        if (part.empty() || part == "/" || fs::is_directory(built, ec)) continue;
        // EEXIST is accepted, since someone else may have made the folder after the test above. A
        // plain file of that name also lands here and is caught by the final is_directory().
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error) *error = built.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    if (fs::is_directory(fullPath, ec)) return true;
    if (error) *error = fullPath + ": not a directory";
    return false;
}

int FileUtils::removeInterruptedWrites(const std::string& dir) const {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    // An error ends the walk quietly with the count so far; a missing folder gives 0.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length test leaves a file named just ".tmp" in place.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0 && it->is_regular_file(ec) &&
            ::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

// False also when there was no such file.
bool FileUtils::removeFile(const std::string& fullPath) const { return ::unlink(fullPath.c_str()) == 0; }

}  // namespace engine
