#include "platform/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/Log.h"

namespace engine {

namespace {
FileUtils* g_instance = nullptr;

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

bool regularFileExists(const std::string& path) {
    struct stat st;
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

void FileUtils::setAssetRoot(const std::string& dir) { _assetRoot = withSlash(dir); }

void FileUtils::setWritablePath(const std::string& dir) {
    _writablePath = withSlash(dir);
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
    std::string inAssets = _assetRoot + filename;
    if (regularFileExists(inAssets)) return inAssets;
    std::string inWritable = getWritablePath() + filename;
    if (regularFileExists(inWritable)) return inWritable;
    return inAssets;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !filename.empty() && regularFileExists(fullPathForFilename(filename));
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logWithTag(LogLevel::Warning, "files", "cannot open %s", path.c_str());
        return {};
    }
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    in.seekg(0, std::ios::beg);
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

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const {
    std::string tmp = fullPath + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        logWithTag(LogLevel::Error, "files", "cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        logWithTag(LogLevel::Error, "files", "cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeDataToFile(Data(text.begin(), text.end()), fullPath);
}

bool FileUtils::createDirectory(const std::string& fullPath) const {
    std::error_code ec;
    std::filesystem::create_directories(fullPath, ec);
    return std::filesystem::is_directory(fullPath, ec);
}

bool FileUtils::removeFile(const std::string& fullPath) const { return ::unlink(fullPath.c_str()) == 0; }

}  // namespace engine
