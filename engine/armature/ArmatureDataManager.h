#pragma once
// Registry of armature definitions by name, filled from armature files.
#include <memory>
#include <string>
#include <unordered_map>

#include "armature/ArmatureData.h"

namespace engine {

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    // Reads a file (asset-relative or absolute) and registers every armature
    // in it, replacing earlier ones of the same names. A missing or malformed
    // file registers nothing and logs a line naming the file; false then.
    bool addArmatureFileInfo(const std::string& path);
    // Forgets the armatures that came from this file.
    void removeArmatureFileInfo(const std::string& path);

    // Null when no armature of that name is registered. The data lives until
    // replaced or removed; armatures keep their own shared copy.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;

private:
    ArmatureDataManager() = default;
    struct Entry {
        std::shared_ptr<const ArmatureData> data;
        std::string file;
    };
    std::unordered_map<std::string, Entry> _armatures;
};

}  // namespace engine
