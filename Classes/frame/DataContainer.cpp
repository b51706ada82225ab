/*
 * Fills five in-memory lists from property-list files and answers questions about their sizes.
 * Each loader empties its own members, stops if the file is absent, and otherwise parses it;
 * dictionaries that hold named arrays go through arrayUnder. Bad input is logged and ends as an
 * empty list or a count of 0, so start-up carries on. The colour check compares two lists, so it
 * means something once both of their loaders have run.
 */
#include "frame/DataContainer.h"

#include "base/Log.h"
#include "platform/FileUtils.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

const char* const kTag = "DataContainer";

bool checkFile(const std::string& path) {
    if (FileUtils::getInstance()->isFileExist(path)) return true;
    // The path is logged when isFirstReportOf says so; otherwise the loader gives up silently.
    if (!FileUtils::getInstance()->isFirstReportOf(path)) return false;
    engine::logWithTag(engine::LogLevel::Error, kTag, "catalogue file %s is missing; its list stays empty",
                       path.c_str());
    return false;
}

// The array under `key` of a dictionary read from `path`, or an empty list
// with a log line when the key is absent or holds something else.
ValueVector arrayUnder(const ValueMap& root, const std::string& key, const std::string& path) {
    auto it = root.find(key);
    // A file the reader could not read at all was named by it already.
    if (it == root.end() && root.empty() && !FileUtils::getInstance()->isFirstReportOf(path)) return {};
    if (it == root.end()) {
        engine::logWithTag(engine::LogLevel::Error, kTag, "catalogue file %s has no key \"%s\"; that list is empty",
                           path.c_str(), key.c_str());
        return {};
    }
    // The type is tested before asValueVector, so a string or number under the key counts as no
    // list.
    if (it->second.getType() != Value::Type::VECTOR) {
        engine::logWithTag(engine::LogLevel::Error, kTag,
                           "catalogue file %s: \"%s\" is not an array; that list is empty", path.c_str(), key.c_str());
        return {};
    }
    return it->second.asValueVector();
}

}  // namespace

DataContainer* DataContainer::getInstance() {
    // Created on the first call and never deleted, so it stays usable during static destruction at
    // exit.
    static DataContainer* instance = new DataContainer();
    return instance;
}

void DataContainer::loadCupsAndLidsInfoFromFile(const std::string& path) {
    // Clearing comes before the file check, so a failed reload leaves empty lists, not the
    // previous ones.
    cupsInfo.clear();
    lidsInfo.clear();
    if (!checkFile(path)) return;
    ValueMap root = FileUtils::getInstance()->getValueMapFromFile(path);
    cupsInfo = arrayUnder(root, "cup", path);
    lidsInfo = arrayUnder(root, "lid", path);
}

void DataContainer::loadTasteSelectBtnsInfoFromFile(const std::string& path) {
    tasteInfo.clear();
    if (!checkFile(path)) return;
    ValueMap root = FileUtils::getInstance()->getValueMapFromFile(path);
    tasteInfo = arrayUnder(root, "flavor", path);
}

void DataContainer::loadTasteSelectedHSBInfo(const std::string& path) {
    hsbInfo.clear();
    if (!checkFile(path)) return;
    // The top level here is an array, not a dictionary, so arrayUnder is not used.
    hsbInfo = FileUtils::getInstance()->getValueVectorFromFile(path);
    if (hsbInfo.empty())
        engine::logWithTag(engine::LogLevel::Error, kTag, "catalogue file %s has no colour entries", path.c_str());
}

void DataContainer::loadDecorationInfo(const std::string& path) {
    decorationInfo.clear();
    if (!checkFile(path)) return;
    decorationInfo = FileUtils::getInstance()->getValueMapFromFile(path);
    // This loop just reports: a wrongly typed entry stays in the map, which is why
    // getDecorationCount tests the type again.
    for (const char* category : {"sprinkles", "fruits", "sticker", "straw", "scenes"}) {
        auto it = decorationInfo.find(category);
        if (it == decorationInfo.end() || it->second.getType() != Value::Type::VECTOR)
            engine::logWithTag(engine::LogLevel::Error, kTag,
                               "catalogue file %s has no array \"%s\"; that category shows no items", path.c_str(),
                               category);
    }
}

int DataContainer::getDecorationCount(const std::string& category) const {
    auto it = decorationInfo.find(category);
    if (it == decorationInfo.end() || it->second.getType() != Value::Type::VECTOR) return 0;
    return static_cast<int>(it->second.asValueVector().size());
}

bool DataContainer::checkColourTableCoversFlavours() const {
    // Compares counts, not contents; spare colours are fine and two empty lists pass. With 10
    // colours and 12 flavours it fails, and flavour indexes 10 and 11 have no colour.
    if (hsbInfo.size() >= tasteInfo.size()) return true;
    engine::logWithTag(engine::LogLevel::Error, kTag,
                       "the colour table has %zu entries for %zu flavours; machines past entry %zu have no colour",
                       hsbInfo.size(), tasteInfo.size(), hsbInfo.size());
    return false;
}
