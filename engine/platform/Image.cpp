/*
 * Fills an RGBA8 picture from a file, from encoded bytes or from raw pixels, and saves it as PNG.
 * Each loading path first clears the old picture, and the size, format and alpha flag are set only
 * once the pixels are in place, so a failed load leaves an empty image. A file load first asks
 * PictureWriter for pixels not yet on disk, then reads the file; encoded bytes are told apart by
 * their leading bytes in decodeAny, which also keeps the decode counters.
 */
#include "platform/Image.h"

#include <cstring>
#include <new>

#include "base/Log.h"
#include "base/WorkCounters.h"
#include "platform/FileUtils.h"
#include "platform/ImageCodecLimits.h"
#include "platform/PictureWriter.h"
#include "platform/PngFastEncoder.h"

namespace engine {

namespace {

bool looksLikePng(const uint8_t* data, size_t length) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return length >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool looksLikeJpeg(const uint8_t* data, size_t length) {
    return length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace

// Swaps rows pairwise from the outside in through a one-row buffer. With a height of 5, rows 0 and
// 4 then 1 and 3 change places and row 2 stays. The offsets come from _width and _height, so both
// must already match _pixels.
void Image::flipRows() {
    const size_t rowBytes = size_t(_width) * 4;
    std::vector<uint8_t> row(rowBytes);
    for (int top = 0, bottom = _height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = _pixels.data() + rowBytes * size_t(top);
        uint8_t* b = _pixels.data() + rowBytes * size_t(bottom);
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

void Image::reset() {
    // Swapping with an empty temporary gives the memory back at once; clear() would keep the
    // capacity. _path is left alone, so log lines after a reset can still name the picture.
    std::vector<uint8_t>().swap(_pixels);
    _width = _height = 0;
    _format = Format::UNKNOWN;
    _premultiplied = false;
}

bool Image::initWithImageFile(const std::string& path) {
    reset();
    if (path.empty()) {
        _path.clear();
        logWithTag(LogLevel::Warning, "image", "cannot load an image: the path is empty");
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    _path = files->fullPathForFilename(path);
    // A picture still being written is read from memory: its file is not
    // there yet, or still the previous one.
    if (std::shared_ptr<PictureWriter::Picture> written = PictureWriter::getInstance()->read(_path)) {
        try {
            // Handed over whole once written and read: the pixels move here.
            if (written.use_count() == 1) _pixels = std::move(written->pixels);
            else _pixels.assign(written->pixels.begin(), written->pixels.end());
        } catch (const std::bad_alloc&) {
            logWithTag(LogLevel::Error, "image", "cannot load image %s: out of memory", _path.c_str());
            return false;
        }
        _width = written->width;
        _height = written->height;
        _premultiplied = written->premultiplied;
        _format = Format::PNG;
        // Must follow the size assignments above, since flipRows works from the members.
        if (written->bottomUp) flipRows();
        return true;
    }
    if (!files->isFileExist(path)) {
        if (firstReportAbout(_path))
            logWithTag(LogLevel::Warning, "image", "cannot load image %s: file not found", _path.c_str());
        return false;
    }
    Data data = files->getDataFromFile(path);
    if (data.empty()) {
        if (firstReportAbout(_path))
            logWithTag(LogLevel::Warning, "image", "cannot load image %s: the file is empty or unreadable",
                       _path.c_str());
        return false;
    }
    return decodeAny(data.data(), data.size());
}

// Paths starting with '(' are the placeholders set for in-memory data. The short circuit keeps
// them away from firstReportAbout, so one bad buffer does not silence the report about the next.
bool Image::firstReportOfProblem() const { return _path.empty() || _path[0] == '(' || firstReportAbout(_path); }

// The data must not point into this image's own pixels: reset() frees them before the decoder
// reads.
bool Image::initWithImageData(const uint8_t* data, size_t length) {
    reset();
    _path = "(image in memory)";
    if (!data || length == 0) {
        logWithTag(LogLevel::Warning, "image", "cannot decode %s: no data", _path.c_str());
        return false;
    }
    return decodeAny(data, length);
}

bool Image::decodeAny(const uint8_t* data, size_t length) {
    const double started = threadCpuMs();
    bool ok;
    if (looksLikePng(data, length)) {
        ok = decodePNG(data, length);
    } else if (looksLikeJpeg(data, length)) {
        ok = decodeJPEG(data, length);
    } else {
        if (firstReportOfProblem())
            logWithTag(LogLevel::Error, "image", "cannot decode %s: not a PNG or JPEG file", _path.c_str());
        ok = false;
    }
    if (!ok) reset();
    // Failures are counted too: they add one decode and its time, but no pixels, because width and
    // height are 0 by now.
    WorkCounters& work = workCounters();
    ++work.decodes;
    work.decodedPixels += uint64_t(_width) * uint64_t(_height);
    work.decodeMs += threadCpuMs() - started;
    return ok;
}

bool Image::initWithRawData(const uint8_t* data, size_t length, int width, int height, int bitsPerComponent,
                            bool premultipliedAlpha) {
    reset();
    _path = "(raw pixels)";
    // Negative sides become 0, which sizeIsSane refuses, so the multiplication below sees only
    // sides from 1 to 16384.
    if (!data || bitsPerComponent != 8 ||
        !imagecodec::sizeIsSane(uint64_t(width > 0 ? width : 0), uint64_t(height > 0 ? height : 0))) {
        logWithTag(LogLevel::Error, "image", "raw image rejected: %dx%d, %d bits per component", width, height,
                   bitsPerComponent);
        return false;
    }
    // At the largest size this is 16384 * 16384 * 4 = 1,073,741,824 bytes, which fits even a
    // 32-bit size_t.
    const size_t expected = size_t(width) * size_t(height) * 4;
    if (length != expected) {
        logWithTag(LogLevel::Error, "image", "raw image rejected: %zu bytes given for %dx%d RGBA (%zu expected)",
                   length, width, height, expected);
        return false;
    }
    if (!imagecodec::allocatePixels(_pixels, expected)) {
        logWithTag(LogLevel::Error, "image", "raw image rejected: out of memory for %dx%d", width, height);
        return false;
    }
    std::memcpy(_pixels.data(), data, expected);
    _width = width;
    _height = height;
    _format = Format::RAW_DATA;
    _premultiplied = premultipliedAlpha;
    return true;
}

bool Image::saveToFile(const std::string& fullPath, bool isToRGB) const {
    if (isEmpty()) {
        logWithTag(LogLevel::Error, "image", "cannot save %s: the image is empty", fullPath.c_str());
        return false;
    }
    PngFastOptions options;
    options.withAlpha = !isToRGB;
    // The encoder is told to undo the premultiplication; the pixels held here stay as they are, so
    // the image can still be used after the save.
    options.unpremultiply = _premultiplied;
    Data png;
    const double started = threadCpuMs();
    const bool encoded = encodePngFast(_pixels.data(), _width, _height, options, png);
    // Counts the attempt whether or not it succeeded; the time covers encoding only, not the file
    // write below.
    ++workCounters().encodes;
    workCounters().encodeMs += threadCpuMs() - started;
    if (!encoded) {
        logWithTag(LogLevel::Error, "image", "cannot save %s: PNG encoding failed", fullPath.c_str());
        return false;
    }
    // writeDataToFile goes through "<path>.tmp" and a rename.
    if (!FileUtils::getInstance()->writeDataToFile(png, fullPath)) {
        logWithTag(LogLevel::Error, "image", "cannot save %s: the file could not be written", fullPath.c_str());
        return false;
    }
    return true;
}

bool Image::encodePNG(const uint8_t* rgba, int width, int height, bool withAlpha, std::vector<uint8_t>& out) {
    PngFastOptions options;
    options.withAlpha = withAlpha;
    // A refused size also empties out, so the caller cannot mistake earlier contents for the new
    // PNG.
    if (!imagecodec::sizeIsSane(uint64_t(width > 0 ? width : 0), uint64_t(height > 0 ? height : 0)))
        return (out.clear(), false);
    return encodePngFast(rgba, width, height, options, out);
}

}  // namespace engine
