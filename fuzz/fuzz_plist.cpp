// Property lists: the same bytes are read as a dict and as an array, so both
// entry points and every value kind are reached whatever the top element.
#include "FuzzSupport.h"
#include "platform/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (frostfuzz::quietLog(), true);
    (void)ready;
    const std::string path = frostfuzz::writeInput("input.plist", data, size);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    engine::ValueMap map = files->getValueMapFromFile(path);
    engine::ValueVector vector = files->getValueVectorFromFile(path);
    // Reading the values back walks every container the reader built.
    (void)engine::Value(std::move(map)).getDescription();
    (void)engine::Value(std::move(vector)).getDescription();
    return 0;
}
