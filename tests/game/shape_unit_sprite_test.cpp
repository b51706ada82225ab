// The two-layer cup and lid sprite: its size is the front picture's, both
// layers centred on it, the back drawn first; incomplete records are refused.
#include <gtest/gtest.h>

#include "engine.h"
#include "support/Headless.h"
#include "widget_test_assets.h"
#include "widgets/ShapeUnitSprite.h"

using namespace engine;

namespace {

// Writes the two pictures into a temporary asset directory. They differ in size on purpose, so a
// unit that took its size from the back layer would be noticed.
class ShapeUnitSpriteTest : public ::testing::Test {
protected:
    frosttest::Headless env{640, 960};
    void SetUp() override {
        const std::string root = env.dir().file("assets");
        // The asset root has to be set before a unit is created, because the record names its
        // pictures relative to it.
        widgettest::useAssetRoot(root);
        ASSERT_TRUE(widgettest::writePicture(root, "cup/front.png", 300, 400));
        ASSERT_TRUE(widgettest::writePicture(root, "cup/behind.png", 200, 100));
    }
    // Returns a new map on each call, so a test can erase or replace a key without affecting the
    // others.
    static ValueMap record() {
        return ValueMap{{"id", Value(3)},
                        {"isFree", Value(true)},
                        {"behindName", Value("cup/behind.png")},
                        {"frontName", Value("cup/front.png")}};
    }
};

TEST_F(ShapeUnitSpriteTest, IsAsLargeAsItsFrontWithBothLayersCentred) {
    ShapeUnitSprite* unit = ShapeUnitSprite::createWithUintInfo(record());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getContentSize(), Size(300, 400));
    // The unit has no texture of its own and draws only through its two children.
    EXPECT_EQ(unit->getTexture(), nullptr);
    ASSERT_NE(unit->getBehindSprite(), nullptr);
    ASSERT_NE(unit->getFrontSprite(), nullptr);
    EXPECT_EQ(unit->getBehindSprite()->getContentSize(), Size(200, 100));
    for (Sprite* layer : {unit->getBehindSprite(), unit->getFrontSprite()}) {
        EXPECT_EQ(layer->getParent(), unit);
        // Half of the front's 300 x 400, measured in the unit's own space. The smaller back layer
        // gets the same point, so it is centred on the front and not on its own size.
        EXPECT_EQ(layer->getPosition(), Vec2(150, 200));
    }
    ASSERT_EQ(unit->getChildrenCount(), 2u);
    // With equal z order the first child is drawn first, which keeps the back layer behind the
    // front.
    EXPECT_EQ(unit->getChildren().front(), unit->getBehindSprite());
    EXPECT_EQ(unit->getId(), 3);
    EXPECT_TRUE(unit->getIsFree());

    unit->setShapeUnitSpriteColor(Color3B(10, 20, 30));
    EXPECT_EQ(unit->getBehindSprite()->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(unit->getFrontSprite()->getColor(), Color3B(10, 20, 30));
}

TEST_F(ShapeUnitSpriteTest, ARecordWithoutAKeyMakesNoUnit) {
    // Drops one key at a time, so each of the four is shown to be required by itself.
    for (const char* key : {"id", "isFree", "behindName", "frontName"}) {
        ValueMap info = record();
        info.erase(key);
        EXPECT_EQ(ShapeUnitSprite::createWithUintInfo(info), nullptr) << key;
    }
}

TEST_F(ShapeUnitSpriteTest, AMissingPictureLeavesAnEmptyLayer) {
    ValueMap info = record();
    info["behindName"] = Value("cup/nowhere.png");
    ShapeUnitSprite* unit = ShapeUnitSprite::createWithUintInfo(info);
    ASSERT_NE(unit, nullptr);
    // A key that is present but names no file is treated differently from an absent key: the unit
    // is still made, and its layer exists without a texture.
    ASSERT_NE(unit->getBehindSprite(), nullptr);
    EXPECT_EQ(unit->getBehindSprite()->getTexture(), nullptr);
    EXPECT_EQ(unit->getContentSize(), Size(300, 400));
}

}  // namespace
