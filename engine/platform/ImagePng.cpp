// PNG decoding (every colour type and depth to RGBA8) and the libpng
// reference encoder. libpng reports errors by longjmp, so the functions that
// call setjmp create no C++ objects of their own: buffers live in the caller.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "platform/Image.h"
#include "platform/ImageCodecLimits.h"

namespace engine {

namespace {

struct PngReadContext {
    const uint8_t* data;
    size_t size;
    size_t offset;
    char error[200];
};

void pngFail(png_structp png, png_const_charp message) {
    auto* ctx = static_cast<PngReadContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->error, sizeof ctx->error, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

// Warnings (colour profile notices and the like) do not stop a decode.
void pngIgnoreWarning(png_structp, png_const_charp) {}

void pngReadFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* ctx = static_cast<PngReadContext*>(png_get_io_ptr(png));
    if (count > ctx->size - ctx->offset) png_error(png, "data is truncated");
    std::memcpy(out, ctx->data + ctx->offset, count);
    ctx->offset += count;
}

bool readPng(PngReadContext& ctx, std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows, int& outWidth,
             int& outHeight) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, pngFail, pngIgnoreWarning);
    if (!png) {
        std::snprintf(ctx.error, sizeof ctx.error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(ctx.error, sizeof ctx.error, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &ctx, pngReadFromMemory);
    png_set_user_limits(png, imagecodec::kMaxSide, imagecodec::kMaxSide);
    // Only the pixel chunks matter here; text, colour profiles and the like
    // are skipped unread. libpng would otherwise allocate whatever length
    // such a chunk's header claims (2 GB from a 100-byte file) before finding
    // that the data is not there.
    static const png_byte kUnusedChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks, int(sizeof kUnusedChunks / 5));
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);

    // Everything becomes 8-bit RGBA in libpng's own row loop: palette and
    // low-depth grey expand, tRNS becomes alpha, 16-bit scales down, grey
    // becomes RGB, and an opaque filler is added where there is no alpha.
    if (bitDepth == 16) png_set_scale_16(png);
    png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const size_t rowBytes = size_t(width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes || png_get_bit_depth(png, info) != 8)
        png_error(png, "unsupported pixel layout after conversion");
    bool allocated = imagecodec::reservePixels(pixels, rowBytes * height);
    try {
        if (allocated) rows.resize(height);
    } catch (...) {
        allocated = false;
    }
    if (!allocated) png_error(png, "out of memory");
    if (passes > 1) {
        // Interlaced passes revisit every row: the whole picture is needed.
        if (!imagecodec::allocatePixels(pixels, rowBytes * height)) png_error(png, "out of memory");
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + size_t(y) * rowBytes;
        png_read_image(png, rows.data());
    } else {
        // Rows are added as they are decoded, inside the reserved room.
        constexpr png_uint_32 kBand = 16;
        for (png_uint_32 y = 0; y < height; y += kBand) {
            const png_uint_32 n = height - y < kBand ? height - y : kBand;
            if (!imagecodec::allocatePixels(pixels, size_t(y + n) * rowBytes)) png_error(png, "out of memory");
            for (png_uint_32 i = 0; i < n; ++i) rows[y + i] = pixels.data() + size_t(y + i) * rowBytes;
            png_read_rows(png, rows.data() + y, nullptr, n);
        }
    }
    // The trailing chunks are not read: the pixels are complete, and a file
    // whose end is missing still shows what it holds.
    png_destroy_read_struct(&png, &info, nullptr);
    outWidth = int(width);
    outHeight = int(height);
    return true;
}

struct PngWriteContext {
    std::vector<uint8_t>* out;
    char error[200];
};

void pngWriteFail(png_structp png, png_const_charp message) {
    auto* ctx = static_cast<PngWriteContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->error, sizeof ctx->error, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

void pngWriteToMemory(png_structp png, png_bytep data, size_t count) {
    auto* ctx = static_cast<PngWriteContext*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        ctx->out->insert(ctx->out->end(), data, data + count);
    } catch (...) {
        ok = false;
    }
    if (!ok) png_error(png, "out of memory");
}

void pngFlushNothing(png_structp) {}

bool writePngWithLibpng(PngWriteContext& ctx, const uint8_t* rgba, int width, int height, bool withAlpha,
                        std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, pngWriteFail, pngIgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &ctx, pngWriteToMemory, pngFlushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the fourth byte
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool Image::decodePNG(const uint8_t* data, size_t length) {
    PngReadContext ctx{data, length, 0, {0}};
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    int width = 0, height = 0;
    if (!readPng(ctx, pixels, rows, width, height)) {
        if (firstReportOfProblem())
            logWithTag(LogLevel::Error, "image", "cannot decode PNG %s: %s", _path.c_str(), ctx.error);
        return false;
    }
    _pixels = std::move(pixels);
    _width = width;
    _height = height;
    _format = Format::PNG;
    return true;
}

bool Image::encodePNGReference(const uint8_t* rgba, int width, int height, bool withAlpha, std::vector<uint8_t>& out) {
    out.clear();
    if (!rgba || !imagecodec::sizeIsSane(uint64_t(width), uint64_t(height))) return false;
    PngWriteContext ctx{&out, {0}};
    std::vector<png_bytep> rows;
    try {
        rows.resize(size_t(height));
    } catch (...) {
        return false;
    }
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgba + size_t(y) * width * 4);
    if (!writePngWithLibpng(ctx, rgba, width, height, withAlpha, rows)) {
        logWithTag(LogLevel::Error, "image", "libpng could not encode a %dx%d picture: %s", width, height, ctx.error);
        out.clear();
        return false;
    }
    return true;
}

}  // namespace engine
