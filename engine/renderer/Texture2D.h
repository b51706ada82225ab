#pragma once
// A GL texture holding premultiplied-alpha RGBA8 pixels.
#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;

    // Straight-alpha images are premultiplied on upload.
    bool initWithImage(const Image* image);
    // RGBA8 rows top-down.
    bool initWithData(const void* rgba, int width, int height, bool premultiplied);
    // Wraps a texture made elsewhere (render targets); takes ownership.
    bool initWithName(unsigned glName, int width, int height);
    // Replaces a region's pixels (rows top-down, premultiplied).
    void updateWithData(const void* rgba, int x, int y, int width, int height);

    unsigned getName() const { return _name; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    bool hasPremultipliedAlpha() const { return true; }

    void setAntiAliasTexParameters();  // linear filtering
    void setAliasTexParameters();      // nearest filtering
    bool isAntiAlias() const { return _antiAlias; }

    // For debugging and cache bookkeeping.
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& p) { _path = p; }

private:
    unsigned _name = 0;
    int _width = 0, _height = 0;
    bool _antiAlias = true;
    std::string _path;
};

}  // namespace engine
