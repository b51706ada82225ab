#pragma once
// Text drawn from a TrueType font. The glyphs come from the shared atlas of
// the font and size, so a label is one batch of quads with one texture.
//
// Layout: lines break at '\n' and, when a width is set, between words (a word
// wider than the width is broken between characters). The content size is
// the text block's size, or the dimensions where they are set; lines are
// aligned inside the content width, the block inside the content height.
// The anchor is the centre.
#include <string>
#include <vector>

#include "2d/Node.h"
#include "renderer/Renderer.h"

namespace engine {

class FontAtlas;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // Null, with a log line naming the font, when the font cannot be loaded.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                     TextHAlignment hAlign, TextVAlignment vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    // A fixed width (or height) of the content; lines wrap inside the width.
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    float getWidth() const { return _dimensions.width; }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getHeight() const { return _dimensions.height; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    // Wraps lines at this width but keeps the content as wide as the text.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }

    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }

    // The glyphs' fill colour; the node colour and opacity tint it further.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    // A border of `outlineSize` pixels around each glyph, drawn beneath it.
    void enableOutline(const Color4B& color, int outlineSize = 1);
    void disableOutline();
    bool isOutlineEnabled() const { return _outlineSize > 0; }

    const std::string& getFontFile() const { return _fontFile; }
    float getFontSize() const { return _fontSize; }
    float getLineHeight() const;
    // The text after wrapping, one entry per line (UTF-8).
    const std::vector<std::string>& getLines() const { return _lines; }
    int getStringNumLines() const { return static_cast<int>(_lines.size()); }
    // Boxes of the drawn glyphs in the label's own space, in text order
    // (blank characters have none).
    std::vector<Rect> getGlyphRects() const;

    void setBlendFunc(const BlendFunc& b) { _blendFunc = b; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const AffineTransform& transform, bool transformDirty) override;

private:
    struct PlacedGlyph {
        Rect box;        // label space
        Rect atlasRect;  // atlas pixels
        bool outline;
    };
    bool setFont(const std::string& fontFile, float fontSize, int outlineSize);
    void layout();

    std::string _text;
    std::string _fontFile;
    float _fontSize = 0;
    FontAtlas* _atlas = nullptr;  // owned by the font atlas cache
    Size _dimensions;
    float _maxLineWidth = 0;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    int _outlineSize = 0;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    std::vector<std::string> _lines;
    std::vector<PlacedGlyph> _placed;
    std::vector<V3F_C4B_T2F_Quad> _quads;  // scratch for drawing
};

}  // namespace engine
