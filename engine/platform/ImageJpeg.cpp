// JPEG decoding through libjpeg-turbo, grey and colour straight to RGBA8
// (and Adobe CMYK converted by hand). libjpeg reports fatal errors through
// error_exit, which here longjmps back; the function that calls setjmp holds
// no C++ objects, its buffers belong to the caller.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "base/Log.h"
#include "platform/Image.h"
#include "platform/ImageCodecLimits.h"

namespace engine {

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub;  // first, so libjpeg's pointer can be cast back
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// libjpeg only warns when the data ends early and pads the picture with grey;
// a cut-off file is an error for us, other warnings are let through.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER))
        (*cinfo->err->error_exit)(cinfo);
}

// Adobe writes CMYK inverted (255 = no ink), which is what libjpeg hands back.
void cmykRowToRgba(uint8_t* row, unsigned width, bool inverted) {
    for (unsigned x = 0; x < width; ++x, row += 4) {
        unsigned c = row[0], m = row[1], y = row[2], k = row[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        row[0] = uint8_t((c * k + 127) / 255);
        row[1] = uint8_t((m * k + 127) / 255);
        row[2] = uint8_t((y * k + 127) / 255);
        row[3] = 255;
    }
}

bool readJpeg(const uint8_t* data, size_t length, std::vector<uint8_t>& pixels, int& outWidth, int& outHeight,
              char* error, size_t errorSize) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.emit_message = jpegEmitMessage;
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(error, errorSize, "%s", err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
    jpeg_read_header(&cinfo, TRUE);
    if (!imagecodec::sizeIsSane(cinfo.image_width, cinfo.image_height)) {
        std::snprintf(err.message, sizeof err.message, "image size %ux%u is out of range", cinfo.image_width,
                      cinfo.image_height);
        std::longjmp(err.jump, 1);
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg-turbo converts grey and YCbCr straight into RGBA with opaque alpha.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const unsigned width = cinfo.output_width, height = cinfo.output_height;
    const size_t rowBytes = size_t(width) * 4;
    if (cinfo.output_components != 4 || !imagecodec::reservePixels(pixels, rowBytes * height)) {
        std::snprintf(err.message, sizeof err.message, "cannot allocate or convert the pixels");
        std::longjmp(err.jump, 1);
    }
    while (cinfo.output_scanline < height) {
        JSAMPROW rows[16];
        unsigned first = cinfo.output_scanline, count = 0;
        while (count < 16 && first + count < height) ++count;
        // The rows grow with the decoding, inside the reserved room.
        if (!imagecodec::allocatePixels(pixels, (first + size_t(count)) * rowBytes)) {
            std::snprintf(err.message, sizeof err.message, "cannot allocate the pixels");
            std::longjmp(err.jump, 1);
        }
        for (unsigned i = 0; i < count; ++i) rows[i] = pixels.data() + size_t(first + i) * rowBytes;
        unsigned got = jpeg_read_scanlines(&cinfo, rows, count);
        if (cmyk)
            for (unsigned i = 0; i < got; ++i) cmykRowToRgba(rows[i], width, cinfo.saw_Adobe_marker);
        if (got == 0) {
            std::snprintf(err.message, sizeof err.message, "no scanlines decoded");
            std::longjmp(err.jump, 1);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    outWidth = int(width);
    outHeight = int(height);
    return true;
}

}  // namespace

bool Image::decodeJPEG(const uint8_t* data, size_t length) {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    char error[JMSG_LENGTH_MAX + 64];
    if (!readJpeg(data, length, pixels, width, height, error, sizeof error)) {
        if (firstReportOfProblem())
            logWithTag(LogLevel::Error, "image", "cannot decode JPEG %s: %s", _path.c_str(), error);
        return false;
    }
    _pixels = std::move(pixels);
    _width = width;
    _height = height;
    _format = Format::JPG;
    return true;
}

}  // namespace engine
