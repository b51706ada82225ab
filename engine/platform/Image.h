#pragma once
// An in-memory picture: RGBA8 pixels, rows top-down (row 0 is the top row).
// Decoded files have straight (not premultiplied) alpha; pictures read back
// from the GPU are flagged premultiplied and are un-premultiplied on save.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace engine {

class Image : public Ref {
public:
    enum class Format { UNKNOWN, PNG, JPG, RAW_DATA };

    Image() = default;

    // Path relative to the asset root or absolute. Failure: a log line naming
    // the path and the problem, false, and the image stays empty.
    bool initWithImageFile(const std::string& path);
    // An encoded PNG or JPEG in memory (the format is sniffed).
    bool initWithImageData(const uint8_t* data, size_t length);
    // RGBA8 pixels, rows top-down; `length` must be width*height*4.
    bool initWithRawData(const uint8_t* data, size_t length, int width, int height, int bitsPerComponent = 8,
                         bool premultipliedAlpha = false);

    const uint8_t* getData() const { return _pixels.data(); }
    uint8_t* getData() { return _pixels.data(); }
    size_t getDataLen() const { return _pixels.size(); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _format; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    void setPremultipliedAlpha(bool v) { _premultiplied = v; }
    bool isEmpty() const { return _pixels.empty(); }

    // Writes a PNG (RGBA, or RGB when `isToRGB`). Goes through a temporary
    // file and a rename, so a failed save keeps the previous file.
    bool saveToFile(const std::string& fullPath, bool isToRGB = true) const;

    // Encoders/decoders, usable without an Image (benchmarks, tests).
    // Fast PNG encoder: one fixed filter, fast deflate, rows split across threads.
    static bool encodePNG(const uint8_t* rgba, int width, int height, bool withAlpha, std::vector<uint8_t>& out);
    // libpng at its default settings, the reference the fast encoder is measured against.
    static bool encodePNGReference(const uint8_t* rgba, int width, int height, bool withAlpha,
                                   std::vector<uint8_t>& out);

private:
    void reset();
    void flipRows();  // top row to the bottom and so on
    bool decodeAny(const uint8_t* data, size_t length);
    // A file's problem is logged at its first meeting only; data handed in
    // from memory is reported every time.
    bool firstReportOfProblem() const;
    bool decodePNG(const uint8_t* data, size_t length);
    bool decodeJPEG(const uint8_t* data, size_t length);

    std::vector<uint8_t> _pixels;
    int _width = 0, _height = 0;
    Format _format = Format::UNKNOWN;
    bool _premultiplied = false;
    std::string _path;  // for error lines
};

}  // namespace engine
