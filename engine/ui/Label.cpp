/*
 * Turns a UTF-8 string into positioned glyph quads. Setters that affect geometry call layout() at
 * once, which decodes the text, wraps it, measures the lines, fills _placed and sets the content
 * size. draw() only tints, transforms and submits what layout() left in _placed, so colour changes
 * need no new layout. Both take glyphs and texture from the same _atlas, and a change of atlas
 * must be followed by layout() because the stored rects belong to the old one.
 */
#include "ui/Label.h"

#include <algorithm>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "ui/FontAtlas.h"
#include "ui/FontAtlasCache.h"

namespace engine {

namespace {
// Malformed input never fails; it yields U+FFFD instead. As an example of the normal path, C3 A9
// gives 3 from the lead byte, then (3 << 6) | 0x29 = 0xE9.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 0x6) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c >> 4) == 0xE) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c >> 3) == 0x1E) {
            cp = c & 0x07;
            extra = 3;
        } else {
            ++i;
            out.push_back(0xFFFD);
            continue;
        }                                          // stray continuation byte
        // With the tail missing, one replacement character stands for the rest of the string and
        // decoding ends.
        if (extra > 0 && i + extra >= s.size()) {  // truncated sequence
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so the byte that broke the sequence is read afresh:
            // C3 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// Used for the lines reported by getLines(). U+20AC, for instance, splits into 2, 2 and 0x2C and
// becomes E2 82 AC. Bytes replaced during decoding come out as an encoded U+FFFD, not as they
// were.
std::string encodeUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

bool isBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// Width of a line as drawn: advances and kerning, trailing blanks left out.
float measure(FontAtlas* atlas, const std::u32string& line) {
    // Dropping trailing blanks keeps a space at a line break from pushing a word over the limit or
    // shifting right-aligned and centred text.
    size_t end = line.size();
    while (end > 0 && isBlank(line[end - 1])) --end;
    float w = 0;
    unsigned prev = 0;
    for (size_t i = 0; i < end; ++i) {
        // Measuring also renders glyphs into the atlas on first use. Only plain glyphs count, so
        // an outline does not change the width.
        const FontGlyph* g = atlas->getGlyph(line[i]);
        w += atlas->getKerning(prev, g->index) + g->advance;
        prev = g->index;
    }
    return w;
}

// Greedy word wrap of one paragraph into lines no wider than maxWidth.
void wrapParagraph(FontAtlas* atlas, const std::u32string& para, float maxWidth, std::vector<std::u32string>& out) {
    // Zero means no wrapping.
    if (maxWidth <= 0) {
        out.push_back(para);
        return;
    }
    std::u32string line;
    size_t i = 0;
    const size_t n = para.size();
    while (i < n) {
        // Each pass takes the blanks before a word together with the word. They stay if both fit
        // and are dropped if the line breaks there. With 10 pixel characters and a limit of 50,
        // "aaa bbb" measures 70, so "aaa" is emitted and "bbb" starts the next line without its
        // space.
        size_t wordStart = i;
        while (wordStart < n && isBlank(para[wordStart])) ++wordStart;
        size_t wordEnd = wordStart;
        while (wordEnd < n && !isBlank(para[wordEnd])) ++wordEnd;
        std::u32string word = para.substr(wordStart, wordEnd - wordStart);
        std::u32string candidate = line + para.substr(i, wordEnd - i);
        if (measure(atlas, candidate) <= maxWidth) {
            line = candidate;
        } else {
            if (!line.empty()) {
                out.push_back(line);
                line.clear();
            }
            // A word too long for a whole line is broken between characters.
            for (char32_t c : word) {
                std::u32string next = line + c;
                // A line takes at least one character even if that alone is too wide, so no empty
                // lines are emitted here. With 10 pixel characters and a limit of 25, "abcde"
                // gives "ab" and "cd", and "e" stays in line for the next word to join.
                if (!line.empty() && measure(atlas, next) > maxWidth) {
                    out.push_back(line);
                    line.assign(1, c);
                } else {
                    line = next;
                }
            }
        }
        i = wordEnd;
    }
    // Also runs for an empty paragraph, which gives one empty line, so consecutive newlines keep
    // their vertical space.
    out.push_back(line);
}
}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createAutoreleased<Label>(
        [&](Label* label) { return label->initWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign); });
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Node::init()) return false;
    if (!setFont(fontFile, fontSize, 0)) {
        if (firstReportAbout(FileUtils::getInstance()->fullPathForFilename(fontFile)))
            logWithTag(LogLevel::Warning, "label", "Label: cannot load font %s", fontFile.c_str());
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    setCascadeOpacityEnabled(true);
    // The fields are set directly so that a single layout() covers them all.
    _text = text;
    _dimensions = dimensions;
    _hAlign = hAlign;
    _vAlign = vAlign;
    layout();
    return true;
}

// On failure the previous atlas and font stay in use. Neither _outlineSize nor the placed glyphs
// are updated here; callers set the size only on success and then run layout().
bool Label::setFont(const std::string& fontFile, float fontSize, int outlineSize) {
    FontAtlas* atlas = FontAtlasCache::getInstance()->getFontAtlas(fontFile, fontSize, outlineSize);
    if (!atlas) return false;
    _atlas = atlas;
    _fontFile = fontFile;
    _fontSize = fontSize;
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    layout();
}

void Label::setDimensions(float width, float height) {
    // Zero means the dimension is not fixed, and negative input is treated the same way.
    _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    layout();
}

void Label::setMaxLineWidth(float width) {
    _maxLineWidth = std::max(0.0f, width);
    layout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    _hAlign = h;
    _vAlign = v;
    layout();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    _hAlign = h;
    layout();
}

void Label::setVerticalAlignment(TextVAlignment v) {
    _vAlign = v;
    layout();
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    _outlineColor = color;
    if (outlineSize <= 0) outlineSize = 1;
    // An outlined atlas holds both plain and border glyphs, so the label still draws from one
    // texture. If that atlas cannot be had, the current outline setting stays.
    if (outlineSize != _outlineSize && setFont(_fontFile, _fontSize, outlineSize)) _outlineSize = outlineSize;
    layout();
}

void Label::disableOutline() {
    if (_outlineSize == 0) return;
    if (setFont(_fontFile, _fontSize, 0)) _outlineSize = 0;
    layout();
}

float Label::getLineHeight() const { return _atlas ? _atlas->getLineHeight() : 0; }

std::vector<Rect> Label::getGlyphRects() const {
    std::vector<Rect> out;
    // Borders are left out, so a visible glyph counts once even when it is outlined.
    for (const auto& p : _placed)
        if (!p.outline) out.push_back(p.box);
    return out;
}

void Label::layout() {
    _lines.clear();
    _placed.clear();
    if (!_atlas) return;

    float wrapWidth = _dimensions.width > 0 ? _dimensions.width : 0;
    // When both limits are set the smaller one wins: dimensions of 200 and a maximum of 150 wrap
    // at 150.
    if (_maxLineWidth > 0) wrapWidth = wrapWidth > 0 ? std::min(wrapWidth, _maxLineWidth) : _maxLineWidth;

    std::vector<std::u32string> lines;
    const std::u32string text = decodeUtf8(_text);
    // Empty text gives no lines at all, yet the content size is still set below. A trailing
    // newline does add an empty last line.
    if (!text.empty()) {
        size_t start = 0;
        while (true) {
            size_t nl = text.find(U'\n', start);
            std::u32string para = text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
            // Strips the carriage return of a CRLF line ending, which would otherwise be looked up
            // as a glyph.
            if (!para.empty() && para.back() == U'\r') para.pop_back();
            wrapParagraph(_atlas, para, wrapWidth, lines);
            if (nl == std::u32string::npos) break;
            start = nl + 1;
        }
    }

    const float lineHeight = _atlas->getLineHeight();
    std::vector<float> widths;
    float textWidth = 0;
    for (const auto& l : lines) {
        widths.push_back(measure(_atlas, l));
        textWidth = std::max(textWidth, widths.back());
        _lines.push_back(encodeUtf8(l));
    }
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    const float width = _dimensions.width > 0 ? _dimensions.width : textWidth;
    const float height = _dimensions.height > 0 ? _dimensions.height : textHeight;

    // Height of the block's upper edge, with y pointing up. For a content height of 100 and text
    // 40 high it is 100 at the top, 70 centred and 40 at the bottom.
    float top = height;
    if (_vAlign == TextVAlignment::CENTER) top = height - (height - textHeight) * 0.5f;
    else if (_vAlign == TextVAlignment::BOTTOM) top = textHeight;

    for (size_t li = 0; li < lines.size(); ++li) {
        float pen = 0;
        if (_hAlign == TextHAlignment::CENTER) pen = (width - widths[li]) * 0.5f;
        else if (_hAlign == TextHAlignment::RIGHT) pen = width - widths[li];
        // With top 100, ascender 20 and line height 26, the second line's baseline is 100 - 20 -
        // 26 = 54.
        const float baseline = top - _atlas->getAscender() - lineHeight * static_cast<float>(li);
        unsigned prev = 0;
        for (char32_t c : lines[li]) {
            const FontGlyph* g = _atlas->getGlyph(c);
            pen += _atlas->getKerning(prev, g->index);
            prev = g->index;
            // The border goes beneath its glyph, so it is placed first.
            if (_outlineSize > 0) {
                // The border uses the same pen position and its own bearings, and its advance is
                // ignored, so switching the outline on does not move the text. Null here means the
                // atlas has no stroker.
                if (const FontGlyph* o = _atlas->getGlyph(c, true); o && o->rect.size.width > 0)
                    _placed.push_back({Rect(pen + o->bearingX, baseline + o->bearingY - o->rect.size.height,
                                            o->rect.size.width, o->rect.size.height),
                                       o->rect, true});
            }
            // bearingY reaches up to the bitmap's top, so subtracting the height gives the lower
            // edge: baseline 54, bearing 14 and height 18 put it at 50. Blank glyphs get no quad
            // but still advance the pen.
            if (g->rect.size.width > 0)
                _placed.push_back({Rect(pen + g->bearingX, baseline + g->bearingY - g->rect.size.height,
                                        g->rect.size.width, g->rect.size.height),
                                   g->rect, false});
            pen += g->advance;
        }
    }
    setContentSize(Size(width, height));
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, bool) {
    if (!_atlas || _placed.empty() || _displayedOpacity == 0) return;
    Texture2D* tex = _atlas->getTexture();
    if (!tex) return;
    // Read on each draw because other labels may have made the shared atlas grow since layout().
    // The rects stay in pixels, so pixel row 128 maps to 0.25 in a texture 512 high and to 0.125
    // after it doubles.
    const float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
    // Multiplies colour by the node's colour and then by the combined alpha, to match the
    // premultiplied texture. White text on a node with red 128 and opacity 128 gives alpha 128 and
    // red 128 * 128 / 255 = 64.
    auto tint = [this](const Color4B& c) {
        const unsigned a = c.a * _displayedOpacity / 255;
        return Color4B(static_cast<uint8_t>(c.r * _displayedColor.r / 255 * a / 255),
                       static_cast<uint8_t>(c.g * _displayedColor.g / 255 * a / 255),
                       static_cast<uint8_t>(c.b * _displayedColor.b / 255 * a / 255), static_cast<uint8_t>(a));
    };
    const Color4B fill = tint(_textColor), border = tint(_outlineColor);
    _quads.resize(_placed.size());
    for (size_t i = 0; i < _placed.size(); ++i) {
        const PlacedGlyph& p = _placed[i];
        const Color4B c = p.outline ? border : fill;
        const float u0 = p.atlasRect.getMinX() / tw, u1 = p.atlasRect.getMaxX() / tw;
        const float v0 = p.atlasRect.getMinY() / th, v1 = p.atlasRect.getMaxY() / th;  // v0 is the glyph's top
        auto vertex = [&](float x, float y, float u, float v) {
            // Vertices are transformed here on the CPU, which goes with the NO_MVP program chosen
            // in initWithTTF().
            Vec2 w = transform.apply(Vec2(x, y));
            return V3F_C4B_T2F{w.x, w.y, 0, c, u, v};
        };
        const Rect& b = p.box;
        // Label space has y up while atlas rows run down, so the lower corners take v1 and the
        // upper ones v0.
        _quads[i] = {vertex(b.getMinX(), b.getMinY(), u0, v1), vertex(b.getMaxX(), b.getMinY(), u1, v1),
                     vertex(b.getMinX(), b.getMaxY(), u0, v0), vertex(b.getMaxX(), b.getMaxY(), u1, v0)};
    }
    // Quads keep the order of _placed, which is what puts each border beneath its own glyph.
    renderer->addQuads(_quads.data(), _quads.size(), tex, _glProgramState, _blendFunc);
}

}  // namespace engine
