#include "ui/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace engine {

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kFirstHeight = 256;
constexpr int kMaxHeight = 4096;
constexpr int kPadding = 2;  // keeps linear filtering from bleeding neighbours in

// One FreeType library for the whole process; faces outlive no library.
FT_Library library() {
    // The initialiser runs once, so a failed start is remembered as null and later init() calls
    // fail as well.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            logWithTag(LogLevel::Error, "font", "FreeType could not be initialised");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

// FreeType's 26.6 fixed point has 64 units to the pixel, so 96 becomes 1.5.
float from26_6(FT_Pos v) { return static_cast<float>(v) / 64.0f; }
}  // namespace

FontAtlas* FontAtlas::create(const std::shared_ptr<std::vector<unsigned char>>& fontData, const std::string& fontPath,
                             int pixelSize, int outlineSize) {
    return createAutoreleased<FontAtlas>(
        [&](FontAtlas* atlas) { return atlas->init(fontData, fontPath, pixelSize, outlineSize); });
}

// This body runs before the members are destroyed, so the face is closed while _fontData still
// holds the bytes it reads.
FontAtlas::~FontAtlas() {
    if (_stroker) FT_Stroker_Done(static_cast<FT_Stroker>(_stroker));
    if (_face) FT_Done_Face(static_cast<FT_Face>(_face));
}

bool FontAtlas::init(const std::shared_ptr<std::vector<unsigned char>>& fontData, const std::string& fontPath,
                     int pixelSize, int outlineSize) {
    _fontData = fontData;
    _fontPath = fontPath;
    _pixelSize = std::max(1, pixelSize);
    _outlineSize = std::max(0, outlineSize);
    FT_Library lib = library();
    if (!lib || !_fontData || _fontData->empty()) {
        logWithTag(LogLevel::Warning, "font", "cannot read font %s", fontPath.c_str());
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, _fontData->data(), static_cast<FT_Long>(_fontData->size()), 0, &face) != 0) {
        logWithTag(LogLevel::Warning, "font", "not a font FreeType can read: %s", fontPath.c_str());
        return false;
    }
    _face = face;
    // A font without a Unicode map falls back to its first map, and code points are then looked up
    // through that one.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(_pixelSize)) != 0) {
        logWithTag(LogLevel::Warning, "font", "font %s has no size %d", fontPath.c_str(), _pixelSize);
        return false;
    }
    _ascender = from26_6(face->size->metrics.ascender);
    _descender = from26_6(face->size->metrics.descender);
    _lineHeight = from26_6(face->size->metrics.height);
    // The descender is negative below the baseline, so the subtraction adds the two: 12 and -4
    // give 16.
    if (_lineHeight <= 0) _lineHeight = _ascender - _descender;
    _hasKerning = FT_HAS_KERNING(face);

    if (_outlineSize > 0) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(lib, &stroker) == 0) {
            // The radius is in 26.6 units, so a 2 pixel border is passed as 128. Without a stroker
            // the atlas still serves plain glyphs.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(_outlineSize * 64), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            _stroker = stroker;
        }
    }

    _width = kAtlasWidth;
    _height = kFirstHeight;
    _coverage.assign(static_cast<size_t>(_width) * _height, 0);
    _penX = _penY = kPadding;
    _rowHeight = 0;
    _textureKey = "fontatlas:" + fontPath + ":" + std::to_string(_pixelSize) + ":" + std::to_string(_outlineSize);
    return true;
}

// The returned pointer stays valid as more glyphs arrive, because unordered_map does not move its
// elements when it grows. A glyph that failed to render is stored too, with an empty rect, and is
// not tried again. Null is returned only for an outlined request without a stroker.
const FontGlyph* FontAtlas::getGlyph(char32_t codePoint, bool outlined) {
    if (outlined && !_stroker) return nullptr;
    auto& map = outlined ? _outlineGlyphs : _glyphs;
    auto it = map.find(codePoint);
    if (it == map.end()) it = map.emplace(codePoint, renderGlyph(codePoint, outlined)).first;
    return &it->second;
}

float FontAtlas::getKerning(unsigned left, unsigned right) const {
    // Index 0 means no left neighbour or a character the font lacks; Label passes it at the start
    // of a line.
    if (!_hasKerning || !left || !right) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(static_cast<FT_Face>(_face), left, right, FT_KERNING_DEFAULT, &k) != 0) return 0;
    return from26_6(k.x);
}

// Early returns hand back what is known so far. A glyph that finds no room keeps its advance but
// has an empty rect, so the text around it keeps its spacing.
FontGlyph FontAtlas::renderGlyph(char32_t codePoint, bool outlined) {
    FontGlyph g;
    FT_Face face = static_cast<FT_Face>(_face);
    g.index = FT_Get_Char_Index(face, codePoint);
    // The stroker needs vector outlines, so embedded bitmaps are refused for the border.
    if (FT_Load_Glyph(face, g.index, outlined ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT) != 0) return g;
    g.advance = from26_6(face->glyph->advance.x);

    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return g;
    // Replaces the glyph with its outer border, which renders as a solid, enlarged silhouette; the
    // last argument frees the glyph it replaces.
    if (outlined && glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Glyph_StrokeBorder(&glyph, static_cast<FT_Stroker>(_stroker), 0, 1);
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        // A failed conversion leaves the old glyph in place, so it must still be freed here.
        FT_Done_Glyph(glyph);
        return g;
    }
    auto* bmpGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bmp = bmpGlyph->bitmap;
    const int w = static_cast<int>(bmp.width), h = static_cast<int>(bmp.rows);
    g.bearingX = static_cast<float>(bmpGlyph->left);
    g.bearingY = static_cast<float>(bmpGlyph->top);
    int x = 0, y = 0;
    if (w > 0 && h > 0 && bmp.buffer && allocate(w, h, x, y)) {
        for (int row = 0; row < h; ++row) {
            const unsigned char* src = bmp.buffer + static_cast<ptrdiff_t>(row) * bmp.pitch;
            unsigned char* dst = _coverage.data() + static_cast<size_t>(y + row) * _width + x;
            if (bmp.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Mono bitmaps pack eight pixels to a byte, leftmost in the highest bit: column 10
                // is bit 0x20 of byte 1.
                for (int col = 0; col < w; ++col) dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
            } else {
                std::memcpy(dst, src, static_cast<size_t>(w));
            }
        }
        g.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        markDirty(x, y, w, h);
    }
    FT_Done_Glyph(glyph);
    return g;
}

// Fills rows from left to right, each as tall as its tallest glyph. With the pen at (1000, 2) and
// a row height of 30, a glyph 24 wide would need 1026 columns, so it starts a new row at (2, 34).
bool FontAtlas::allocate(int w, int h, int& x, int& y) {
    if (w + 2 * kPadding > _width) return false;
    if (_penX + w + kPadding > _width) {
        _penX = kPadding;
        _penY += _rowHeight + kPadding;
        _rowHeight = 0;
    }
    // One doubling may not be enough for a tall glyph, hence the loop. The width must stay fixed,
    // or the offsets of rows already stored would change.
    while (_penY + h + kPadding > _height) {
        if (_height >= kMaxHeight) {
            if (!_full)
                logWithTag(LogLevel::Warning, "font", "glyph atlas of %s size %d is full", _fontPath.c_str(),
                           _pixelSize);
            _full = true;
            return false;
        }
        // Grow downwards: existing glyphs keep their pixel rectangles.
        _height *= 2;
        _coverage.resize(static_cast<size_t>(_width) * _height, 0);
    }
    x = _penX;
    y = _penY;
    _penX += w + kPadding;
    _rowHeight = std::max(_rowHeight, h);
    return true;
}

void FontAtlas::markDirty(int, int y, int, int h) {
    // An empty range means nothing is pending. Only rows are tracked, since uploads span the full
    // width: rows [2, 20) joined with a glyph at y 10, 30 high, give [2, 40).
    if (_dirtyMaxY <= _dirtyMinY) {
        _dirtyMinY = y;
        _dirtyMaxY = y + h;
    } else {
        _dirtyMinY = std::min(_dirtyMinY, y);
        _dirtyMaxY = std::max(_dirtyMaxY, y + h);
    }
}

Texture2D* FontAtlas::getTexture() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache) return nullptr;
    Texture2D* tex = cache->getTextureForKey(_textureKey);
    if (tex && (tex->getPixelsWide() != _width || tex->getPixelsHigh() != _height)) {
        cache->removeTextureForKey(_textureKey);  // grown: labels still holding the old one keep it alive
        tex = nullptr;
    }
    // White glyphs with premultiplied alpha: colour comes from the vertices.
    // Each coverage byte becomes four; the buffer is not zeroed first, since
    // every pixel is written (a scene's first label builds the whole texture
    // in its frame: this is most of that frame's work).
    std::unique_ptr<uint32_t[]> rgba;
    auto expand = [this, &rgba](int y0, int y1) {
        const size_t n = static_cast<size_t>(_width) * (y1 - y0);
        rgba.reset(new uint32_t[n]);
        const unsigned char* src = _coverage.data() + static_cast<size_t>(y0) * _width;
        for (size_t i = 0; i < n; ++i) rgba[i] = src[i] * 0x01010101u;
    };
    if (!tex) {
        expand(0, _height);
        tex = cache->addPixels(rgba.get(), _width, _height, false, _textureKey);
        if (!tex) return nullptr;
        tex->setAntiAliasTexParameters();
        _dirtyMinY = _dirtyMaxY = 0;
        return tex;
    }
    if (_dirtyMaxY > _dirtyMinY) {
        expand(_dirtyMinY, _dirtyMaxY);
        tex->updateWithData(rgba.get(), 0, _dirtyMinY, _width, _dirtyMaxY - _dirtyMinY);
        _dirtyMinY = _dirtyMaxY = 0;
    }
    return tex;
}

}  // namespace engine
