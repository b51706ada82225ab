/*
 * Loads armature files into a map from armature name to shared, read-only data. A file is parsed
 * completely into a local list before the map is touched, so a failed load leaves earlier entries
 * as they were. Each entry remembers the path it came from, which is how a file's armatures are
 * removed later.
 */
#include "armature/ArmatureDataManager.h"

#include <vector>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {
ArmatureDataManager* g_manager = nullptr;

std::string folderOf(const std::string& path) {
    // The slash is kept so that picture names can simply be appended: "heroes/knight.json" gives
    // "heroes/", and a bare file name gives an empty folder.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!g_manager) g_manager = new ArmatureDataManager();
    return g_manager;
}

void ArmatureDataManager::destroyInstance() {
    delete g_manager;
    g_manager = nullptr;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        logWithTag(LogLevel::Error, "armature", "ArmatureDataManager: cannot find %s", path.c_str());
        return false;
    }
    const std::string text = files->getStringFromFile(path);
    if (text.empty()) {
        logWithTag(LogLevel::Error, "armature", "ArmatureDataManager: %s is empty or unreadable", path.c_str());
        return false;
    }
    std::vector<ArmatureData> parsed;
    std::string error;
    // Picture paths are relative to the file; keep them relative to the asset
    // root when the file was named that way.
    if (!parseArmatureFile(text, folderOf(path), parsed, error)) {
        logWithTag(LogLevel::Error, "armature", "ArmatureDataManager: %s: %s; nothing registered", path.c_str(),
                   error.c_str());
        return false;
    }
    for (ArmatureData& a : parsed) {
        // The name is copied first because the move on the next line empties the armature it
        // belongs to.
        std::string name = a.name;
        _armatures[name] = Entry{std::make_shared<const ArmatureData>(std::move(a)), path};
    }
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
    for (auto it = _armatures.begin(); it != _armatures.end();) {
        // Paths are compared as plain text, so removal needs the same spelling as loading. A name
        // since replaced by another file carries that file's path and stays.
        if (it->second.file == path) it = _armatures.erase(it);
        else ++it;
    }
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = _armatures.find(name);
    return it == _armatures.end() ? nullptr : it->second.data;
}

}  // namespace engine
