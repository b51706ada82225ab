#pragma once
// The item catalogue, read once at start-up from the four property lists
// under config/. An entry's position in its list is the item's index
// everywhere in the game. Getters hand out copies; callers index them with at().
#include <string>

#include "base/Value.h"

class DataContainer {
public:
    static DataContainer* getInstance();

    // Each loader replaces what the list held. A missing file or a missing
    // top-level key gives an empty list and a log line naming both.
    void loadCupsAndLidsInfoFromFile(const std::string& path);
    void loadTasteSelectBtnsInfoFromFile(const std::string& path);
    void loadTasteSelectedHSBInfo(const std::string& path);
    void loadDecorationInfo(const std::string& path);

    engine::ValueVector getCupsInfo() const { return cupsInfo; }
    engine::ValueVector getLidsInfo() const { return lidsInfo; }
    engine::ValueVector getTasteInfo() const { return tasteInfo; }
    engine::ValueVector getHSBInfo() const { return hsbInfo; }
    engine::ValueMap getDecorationInfo() const { return decorationInfo; }

    // Number of items of a decoration category ("sprinkles", "fruits",
    // "sticker", "straw", "scenes"); 0 for an unknown category.
    int getDecorationCount(const std::string& category) const;

    // True when every flavour has a colour entry; otherwise logs how many
    // are missing (the juice scene looks colours up by flavour index).
    bool checkColourTableCoversFlavours() const;

private:
    DataContainer() = default;

    engine::ValueVector cupsInfo;
    engine::ValueVector lidsInfo;
    engine::ValueVector tasteInfo;
    engine::ValueVector hsbInfo;
    engine::ValueMap decorationInfo;
};
