#pragma once
// Damaged store files are not deleted: they are renamed beside the store
// ("<store>.corrupt-<yyyymmdd-hhmmss>[-n]", with its "-wal" log when there is
// one), so a grown-up can still recover them. Only the newest few are kept.
#include <string>
#include <vector>

namespace engine {

constexpr int kSetAsideStoresKept = 3;

// The set-aside copies of `storePath`, oldest first (names sort by time).
std::vector<std::string> setAsideStores(const std::string& storePath);

// Renames the store (and its log) aside; returns the new name, or "" when the
// rename fails (then `error` says why).
std::string setStoreAside(const std::string& storePath, std::string* error);

// Removes the oldest copies beyond `keep`; returns what it removed.
std::vector<std::string> pruneSetAsideStores(const std::string& storePath, int keep = kSetAsideStoresKept);

}  // namespace engine
