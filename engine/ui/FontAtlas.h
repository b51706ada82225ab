#pragma once
// The glyphs of one font at one pixel size (and one outline width), rendered
// by FreeType on demand into a shared texture. Every label of that font and
// size draws from this one texture, so a label is a single batch and labels
// of one font batch together.
//
// The coverage bitmap is kept on the CPU; the texture lives in the director's
// texture cache under a key of its own. When that cache no longer has it (a
// new GL context, or someone purged the cache) the bitmap is uploaded again,
// so glyph rectangles stay valid for the atlas's whole life.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace engine {

class Texture2D;

struct FontGlyph {
    Rect rect;           // pixels in the atlas, origin top-left; empty for blank glyphs
    float bearingX = 0;  // pen position to the bitmap's left edge
    float bearingY = 0;  // baseline to the bitmap's top edge (up is positive)
    float advance = 0;   // pen advance after this glyph
    unsigned index = 0;  // the font's glyph index (for kerning)
};

class FontAtlas : public Ref {
public:
    // `fontData` is the whole font file (shared between sizes of one font).
    // Null with a log line naming `fontPath` when FreeType cannot read it.
    static FontAtlas* create(const std::shared_ptr<std::vector<unsigned char>>& fontData, const std::string& fontPath,
                             int pixelSize, int outlineSize);
    ~FontAtlas() override;

    // The glyph of a code point, rendered into the atlas the first time it
    // is asked for. `outlined` gives the stroked border instead (only in an
    // atlas made with an outline size).
    const FontGlyph* getGlyph(char32_t codePoint, bool outlined = false);
    // Horizontal kerning between two glyph indices, in pixels.
    float getKerning(unsigned leftIndex, unsigned rightIndex) const;

    float getLineHeight() const { return _lineHeight; }
    float getAscender() const { return _ascender; }
    float getDescender() const { return _descender; }
    int getPixelSize() const { return _pixelSize; }
    int getOutlineSize() const { return _outlineSize; }
    const std::string& getFontPath() const { return _fontPath; }

    // The texture with every glyph rendered so far (uploads pending glyphs).
    Texture2D* getTexture();
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const std::string& getTextureKey() const { return _textureKey; }

private:
    ENGINE_CREATE_ACCESS;
    FontAtlas() = default;
    bool init(const std::shared_ptr<std::vector<unsigned char>>& fontData, const std::string& fontPath, int pixelSize,
              int outlineSize);
    FontGlyph renderGlyph(char32_t codePoint, bool outlined);
    // Finds room for a w x h bitmap (growing the atlas if needed).
    bool allocate(int w, int h, int& x, int& y);
    void markDirty(int x, int y, int w, int h);

    std::shared_ptr<std::vector<unsigned char>> _fontData;  // FreeType reads from it for the face's life
    void* _face = nullptr;                                  // FT_Face
    void* _stroker = nullptr;                               // FT_Stroker, outline atlases only
    std::string _fontPath;
    int _pixelSize = 0, _outlineSize = 0;
    float _lineHeight = 0, _ascender = 0, _descender = 0;
    bool _hasKerning = false;

    std::unordered_map<char32_t, FontGlyph> _glyphs, _outlineGlyphs;

    // Coverage bitmap, one byte per pixel, rows top-down.
    std::vector<unsigned char> _coverage;
    int _width = 0, _height = 0;
    int _penX = 0, _penY = 0, _rowHeight = 0;
    bool _full = false;

    std::string _textureKey;
    int _dirtyMinY = 0, _dirtyMaxY = 0;  // rows needing upload, [min, max)
};

}  // namespace engine
