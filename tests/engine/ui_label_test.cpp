// TrueType labels: word wrap inside a width, alignment of lines, the centre
// anchor as drawn on screen, one batch per label through the shared atlas,
// and a missing font.
#include <algorithm>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "ui/FontAtlas.h"
#include "ui/FontAtlasCache.h"
#include "ui/Label.h"
#include "ui_test_kit.h"

using namespace engine;

namespace {

// Lays out text with a real font and checks it in two ways: through the label's own figures
// (lines, content size, glyph rectangles) and through pixels or draw calls after a frame. Pure
// layout tests never add the label to the scene; drawing tests add it and run a frame first. Glyph
// rectangles are measured from the label's lower-left corner, so they compare directly with a
// width but need the label's origin added for a place on screen. Limits are mostly derived from
// the line height and the glyph rectangles, with small tolerances.
class UiLabel : public uitest::SceneTest {};

// Horizontal extent of the glyphs of each line, found by their baselines'
// vertical bands (lines are lineHeight apart from the top).
struct LineExtent {
    // Starts inverted, so the first glyph sets both ends. A line without glyphs keeps these
    // values, which is why callers check glyphs before using them.
    float minX = 1e9f, maxX = -1e9f;
    int glyphs = 0;
};
std::vector<LineExtent> lineExtents(Label* label) {
    std::vector<LineExtent> out(label->getStringNumLines());
    // Takes the content height as the top of the text, which suits labels whose height follows
    // their lines, like the Size(500, 0) used below.
    const float top = label->getContentSize().height, lh = label->getLineHeight();
    for (const Rect& r : label->getGlyphRects()) {
        int line = static_cast<int>((top - r.getMidY()) / lh);
        // Keeps a glyph that reaches past the first or last line inside the array. Needs at least
        // one line, as the upper bound would otherwise be -1.
        line = std::clamp(line, 0, static_cast<int>(out.size()) - 1);
        out[line].minX = std::min(out[line].minX, r.getMinX());
        out[line].maxX = std::max(out[line].maxX, r.getMaxX());
        ++out[line].glyphs;
    }
    return out;
}

// Checks the wrap from three sides: no text is lost, no glyph leaves the width, and no line ends
// earlier than it has to.
TEST_F(UiLabel, WrapsBetweenWordsInsideTheWidth) {
    const std::string text = "Do you want to start over with a new Slushy?";
    Label* label = Label::createWithTTF(text, uitest::testFont(), 40);
    ASSERT_NE(label, nullptr);
    const float oneLine = label->getContentSize().width;
    // The text must be wider than 400 on one line, or the wrap below would have nothing to do.
    ASSERT_GT(oneLine, 400);
    EXPECT_EQ(label->getStringNumLines(), 1);

    label->setWidth(400);
    label->setAlignment(TextHAlignment::CENTER);
    ASSERT_GE(label->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 400);
    EXPECT_FLOAT_EQ(label->getContentSize().height, label->getLineHeight() * label->getStringNumLines());

    // No word is split, every word survives, in order.
    std::string joined;
    for (const auto& line : label->getLines()) {
        EXPECT_NE(line.front(), ' ') << line;
        // Joining with one space gives back the text only if each break replaced exactly one
        // space; a space left at the end of a line would show up doubled.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text);
    // The greedy wrap leaves no room on a line for the next line's first word.
    const auto& lines = label->getLines();
    // Compares i + 1 with the size, so the unsigned size is never reduced below zero.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // On a line of one word, find gives npos and substr then returns the whole line.
        std::string firstWord = lines[i + 1].substr(0, lines[i + 1].find(' '));
        // An unwrapped label of the line plus the next word. If the lines were "Do you want to"
        // and "start over", then "Do you want to start" would have to be wider than 400.
        Label* probe = Label::createWithTTF(lines[i] + " " + firstWord, uitest::testFont(), 40);
        EXPECT_GT(probe->getContentSize().width, 400) << lines[i] << " + " << firstWord;
    }
    for (const Rect& r : label->getGlyphRects()) {
        // The slack of 2 on both sides allows for glyph shapes that reach slightly past their
        // advance width.
        EXPECT_GE(r.getMinX(), -2);
        EXPECT_LE(r.getMaxX(), 402);
    }
}

// The newline forces two lines of unequal length. The short one has the most free room, so a wrong
// alignment shows there clearly.
TEST_F(UiLabel, AlignsEachLineInsideTheWidth) {
    struct Case {
        TextHAlignment align;
        const char* name;
    };
    for (const Case& c : {Case{TextHAlignment::LEFT, "left"}, Case{TextHAlignment::CENTER, "centre"},
                          Case{TextHAlignment::RIGHT, "right"}}) {
        SCOPED_TRACE(c.name);
        Label* label =
            Label::createWithTTF("a long line of words\nshort", uitest::testFont(), 30, Size(500, 0), c.align);
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->getStringNumLines(), 2);
        for (const LineExtent& e : lineExtents(label)) {
            // Without this check an empty line would go on with the starting extents of 1e9 and
            // give a misleading failure.
            ASSERT_GT(e.glyphs, 0);
            const float tolerance = 4;  // side bearings of the first and last glyph
            switch (c.align) {
            case TextHAlignment::LEFT: EXPECT_NEAR(e.minX, 0, tolerance); break;
            case TextHAlignment::RIGHT: EXPECT_NEAR(e.maxX, 500, tolerance); break;
            case TextHAlignment::CENTER: EXPECT_NEAR((e.minX + e.maxX) / 2, 250, tolerance); break;
            }
        }
    }
}

// One line of text in a box 300 high. With a line height of 36, TOP wants all glyphs above 263,
// BOTTOM below 37, and CENTER between 114 and 186.
TEST_F(UiLabel, VerticalAlignmentPlacesTheBlockInAFixedHeight) {
    for (TextVAlignment v : {TextVAlignment::TOP, TextVAlignment::CENTER, TextVAlignment::BOTTOM}) {
        Label* label = Label::createWithTTF("Hg", uitest::testFont(), 30, Size(200, 300), TextHAlignment::LEFT, v);
        ASSERT_NE(label, nullptr);
        float minY = 1e9f, maxY = -1e9f;
        for (const Rect& r : label->getGlyphRects()) {
            minY = std::min(minY, r.getMinY());
            maxY = std::max(maxY, r.getMaxY());
        }
        const float lh = label->getLineHeight();
        switch (v) {
        case TextVAlignment::TOP: EXPECT_GT(minY, 300 - lh - 1); break;
        case TextVAlignment::BOTTOM: EXPECT_LT(maxY, lh + 1); break;
        case TextVAlignment::CENTER:
            EXPECT_GT(minY, 150 - lh);
            EXPECT_LT(maxY, 150 + lh);
            break;
        }
    }
}

TEST_F(UiLabel, DrawsCentredOnItsPositionInTheTextColour) {
    // H has a stem on both sides, so the outermost lit pixels of a row through its middle mark the
    // full width of the text.
    Label* label = Label::createWithTTF("HHHH", uitest::testFont(), 60);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setPosition(320, 480);
    scene->addChild(label);
    env.frame();

    Image shot;
    ASSERT_TRUE(env.capture(shot));
    // Scan the screen row through the middle of the letters for lit pixels.
    const int row = 960 - 480;
    int left = -1, right = -1;
    for (int x = 0; x < shot.getWidth(); ++x) {
        // Four bytes per pixel, so px[0] is red and px[2] is blue. The cast makes the whole index
        // computation use size_t.
        const uint8_t* px = shot.getData() + (static_cast<size_t>(row) * shot.getWidth() + x) * 4;
        // Pixels at half red or less count as unlit, which leaves out faint smoothed edges; the
        // tolerances of 3 below absorb that.
        if (px[0] > 128) {
            if (left < 0) left = x;
            right = x;
            EXPECT_LT(px[2], 40) << "yellow text has no blue, x " << x;
        }
    }
    ASSERT_GE(left, 0) << "nothing drawn";
    EXPECT_NEAR((left + right) / 2.0, 320, 3);
    float inkMin = 1e9f, inkMax = -1e9f;
    for (const Rect& r : label->getGlyphRects()) {
        inkMin = std::min(inkMin, r.getMinX());
        inkMax = std::max(inkMax, r.getMaxX());
    }
    EXPECT_NEAR(right - left, inkMax - inkMin, 3);
}

// The texts differ, but labels of one font and size take their glyphs from the same atlas texture,
// so the renderer can join them. The count is for the whole scene, so nothing else in it may draw.
TEST_F(UiLabel, LabelsOfOneFontAndSizeDrawInOneBatch) {
    for (int i = 0; i < 3; ++i) {
        Label* label = Label::createWithTTF("Label " + std::to_string(i) + " with text", uitest::testFont(), 32);
        ASSERT_NE(label, nullptr);
        label->setPosition(320, 200 + 200 * i);
        scene->addChild(label);
    }
    env.frame();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1u);
}

TEST_F(UiLabel, SetStringRelaysOutAndKeepsTheCentreAnchor) {
    Label* label = Label::createWithTTF("1", uitest::testFont(), 40);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const float narrow = label->getContentSize().width;
    label->setString("12345");
    EXPECT_EQ(label->getString(), "12345");
    // Five digits should be about five times as wide as one; asking for more than three leaves
    // room for narrow glyphs.
    EXPECT_GT(label->getContentSize().width, narrow * 3);
    label->setString("one\ntwo\nthree");
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_EQ(label->getLines()[2], "three");
}

// The text has no space to wrap at. The pieces are joined without a separator, because a break
// inside a word drops no character.
TEST_F(UiLabel, AWordWiderThanTheLineBreaksBetweenCharacters) {
    Label* label = Label::createWithTTF("abcdefghijklmnopqrstuvwxyz", uitest::testFont(), 30);
    ASSERT_NE(label, nullptr);
    label->setMaxLineWidth(120);
    ASSERT_GE(label->getStringNumLines(), 3);
    std::string joined;
    for (const auto& l : label->getLines()) joined += l;
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_LE(label->getContentSize().width, 120);
}

// The first label is laid out before the atlas grows and drawn again afterwards, so it has to find
// its glyph in a texture of another height.
TEST_F(UiLabel, GlyphsSurviveTheAtlasGrowingAndANewContext) {
    // Big glyphs of many letters overflow the atlas's first page.
    const std::string block = "\xE2\x96\x88";  // a full block: its middle is surely lit
    Label* first = Label::createWithTTF(block, uitest::testFont(), 90);
    ASSERT_NE(first, nullptr);
    first->setPosition(320, 480);
    scene->addChild(first);
    env.frame();
    const Color4B before = env.pixelAt(Vec2(320, 480));
    // Makes sure the reference pixel is lit; comparing two black pixels later would prove nothing.
    ASSERT_GT(before.r, 200);
    std::string many;
    // The 94 printable ASCII characters apart from the space.
    for (char c = '!'; c <= '~'; ++c) many += c;
    // Never added to the scene: creating it is what brings its glyphs into the atlas.
    Label* big = Label::createWithTTF(many, uitest::testFont(), 90);
    ASSERT_NE(big, nullptr);
    FontAtlas* atlas = FontAtlasCache::getInstance()->getFontAtlas(uitest::testFont(), 90);
    EXPECT_GT(atlas->getHeight(), 256);
    env.frame();
    EXPECT_TRUE(frosttest::colorNear(env.pixelAt(Vec2(320, 480)), before, 8));
    // Purging the texture cache (as a new context does) uploads the glyphs again.
    scene->removeChild(first);
    Director::getInstance()->getTextureCache()->removeAllTextures();
    Label* again = Label::createWithTTF(block, uitest::testFont(), 90);
    again->setPosition(320, 480);
    scene->addChild(again);
    env.frame();
    EXPECT_TRUE(frosttest::colorNear(env.pixelAt(Vec2(320, 480)), before, 8));
}

TEST_F(UiLabel, OutlineDrawsABorderBeneathTheGlyphsInTheSameBatch) {
    Label* label = Label::createWithTTF("I", uitest::testFont(), 80);
    ASSERT_NE(label, nullptr);
    label->setPosition(320, 480);
    scene->addChild(label);
    env.frame();
    const Rect stem = label->getGlyphRects().at(0);
    const Vec2 origin = label->convertToWorldSpace(Vec2());
    // 2 to the left of the letter: outside the glyph, but within the outline of 4. The same point
    // is therefore black without the outline and red with it.
    const Vec2 justLeft = origin + Vec2(stem.getMinX() - 2, stem.getMidY());
    const Vec2 inside = origin + Vec2(stem.getMidX(), stem.getMidY());
    EXPECT_TRUE(frosttest::colorNear(env.pixelAt(justLeft), Color4B(0, 0, 0, 255), 2));

    label->enableOutline(Color4B(255, 0, 0, 255), 4);
    EXPECT_TRUE(label->isOutlineEnabled());
    env.frame();
    Color4B border = env.pixelAt(justLeft), fill = env.pixelAt(inside);
    EXPECT_GT(border.r, 200) << frosttest::describe(border);
    EXPECT_LT(border.g, 40) << frosttest::describe(border);
    EXPECT_TRUE(frosttest::colorNear(fill, Color4B(255, 255, 255, 255), 2)) << frosttest::describe(fill);
    // The outline must not cost a draw call of its own.
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1u);

    label->disableOutline();
    env.frame();
    EXPECT_TRUE(frosttest::colorNear(env.pixelAt(justLeft), Color4B(0, 0, 0, 255), 2));
}

TEST_F(UiLabel, MissingFontLogsTheFileAndGivesNull) {
    frosttest::LogCapture logs;
    EXPECT_EQ(Label::createWithTTF("hi", "fonts/NoSuchFont.ttf", 40), nullptr);
    EXPECT_TRUE(logs.contains("fonts/NoSuchFont.ttf"));
    // A file that is not a font at all.
    const std::string junk = env.dir().file("junk.ttf");
    // This file exists but cannot be parsed, so it fails at a later step than the missing one and
    // must still give null and name the file.
    FileUtils::getInstance()->writeStringToFile("definitely not a font", junk);
    EXPECT_EQ(Label::createWithTTF("hi", junk, 40), nullptr);
    EXPECT_TRUE(logs.contains("junk.ttf"));
}

}  // namespace
