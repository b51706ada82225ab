// Armature files: register, build every armature the file names, play each
// animation (with and without a blend) and run frames through it.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"

namespace {

// The names an armature file declares (the harness needs them to call create).
std::vector<std::string> armatureNames(const uint8_t* data, size_t size) {
    std::vector<std::string> names;
    nlohmann::json root = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!root.is_object()) return names;
    auto arms = root.find("armatures");
    if (arms == root.end() || !arms->is_array()) return names;
    for (const auto& a : *arms)
        if (a.is_object())
            if (auto n = a.find("name"); n != a.end() && n->is_string()) names.push_back(n->get<std::string>());
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (frostfuzz::headlessScene(), frostfuzz::copyPictures("loading/Export/mimbo"), true);
    (void)ready;
    engine::Scene* scene = frostfuzz::headlessScene();
    engine::Director* director = engine::Director::getInstance();
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    const std::string path = frostfuzz::writeInput("input.ExportJson", data, size);
    if (manager->addArmatureFileInfo(path)) {
        for (const std::string& name : armatureNames(data, size)) {
            engine::Armature* armature = engine::Armature::create(name);
            if (!armature) continue;
            scene->addChild(armature);
            engine::ArmatureAnimation* anim = armature->getAnimation();
            for (int i = 0; i < anim->getMovementCount(); ++i) {
                anim->playWithIndex(i, i % 2 ? 0.2f : -1, i % 3 - 1);
                for (float dt : {1.0f / 60, 0.25f, 1.0f / 60}) director->mainLoop(dt);
            }
            armature->removeFromParent();
        }
        manager->removeArmatureFileInfo(path);
    }
    director->mainLoop(0);  // drains the autorelease pool
    return 0;
}
