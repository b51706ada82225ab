#include "base/StoreSetAside.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {

namespace {

constexpr const char* kMarker = ".corrupt-";

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &parts);
    return buf;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<std::string> setAsideStores(const std::string& storePath) {
    namespace fs = std::filesystem;
    const fs::path store(storePath);
    const std::string prefix = store.filename().string() + kMarker;
    std::vector<std::string> found;
    std::error_code ec;
    fs::directory_iterator it(store.has_parent_path() ? store.parent_path() : fs::path("."), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && !endsWith(name, "-wal")) found.push_back(it->path().string());
    }
    // Oldest first: by the time in the name, then by the "-n" of same-second copies.
    auto order = [&prefix](const std::string& path) {
        const std::string rest = fs::path(path).filename().string().substr(prefix.size());
        const auto dash = rest.find('-', 9);  // past the one inside "yyyymmdd-hhmmss"
        const int n = dash == std::string::npos ? 1 : std::atoi(rest.c_str() + dash + 1);
        return std::make_pair(rest.substr(0, dash), n);
    };
    std::sort(found.begin(), found.end(),
              [&order](const std::string& a, const std::string& b) { return order(a) < order(b); });
    return found;
}

std::string setStoreAside(const std::string& storePath, std::string* error) {
    const std::string stamp = timestamp();
    std::string aside = storePath + kMarker + stamp;
    // Same-second copies count on from the highest one still there, so the
    // newest always sorts last even after older ones were removed.
    int highest = 0;
    for (const std::string& old : setAsideStores(storePath)) {
        const std::string prefix = std::filesystem::path(storePath).filename().string() + kMarker;
        const std::string name = std::filesystem::path(old).filename().string().substr(prefix.size());
        if (name.rfind(stamp, 0) != 0) continue;
        highest = std::max(highest, name.size() > stamp.size() ? std::atoi(name.c_str() + stamp.size() + 1) : 1);
    }
    if (highest > 0) aside += "-" + std::to_string(highest + 1);
    if (std::rename(storePath.c_str(), aside.c_str()) != 0) {
        if (error) *error = std::strerror(errno);
        return "";
    }
    // The log belongs to the old database: replaying it into a fresh one
    // would bring the damage back; the shared-memory index is only a cache.
    const std::string wal = storePath + "-wal";
    if (pathExists(wal)) std::rename(wal.c_str(), (aside + "-wal").c_str());
    std::remove((storePath + "-shm").c_str());
    return aside;
}

std::vector<std::string> pruneSetAsideStores(const std::string& storePath, int keep) {
    std::vector<std::string> all = setAsideStores(storePath);
    std::vector<std::string> removed;
    for (size_t i = 0; i + static_cast<size_t>(std::max(keep, 0)) < all.size(); ++i) {
        std::error_code ec;
        std::filesystem::remove_all(all[i], ec);
        std::filesystem::remove(all[i] + "-wal", ec);
        removed.push_back(all[i]);
    }
    return removed;
}

}  // namespace engine
