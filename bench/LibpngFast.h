#pragma once
// libpng at its fastest good settings, the fair rival of the fast encoder:
// zlib level 1 with one fixed filter (Up or Sub) instead of level 6 with an
// adaptive choice among all five filters per row. Input: RGBA rows top-down;
// without alpha the fourth byte is dropped by libpng itself.
#include <png.h>

#include <cstdint>
#include <vector>

namespace benchpng {

inline void appendBytes(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

inline bool encodeLibpngLevel1(const uint8_t* rgba, int width, int height, bool withAlpha, std::vector<uint8_t>& out,
                               int filter) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgba + size_t(y) * width * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
    png_write_info(png, info);
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

inline bool encodeLibpngLevel1Up(const uint8_t* rgba, int width, int height, bool withAlpha,
                                 std::vector<uint8_t>& out) {
    return encodeLibpngLevel1(rgba, width, height, withAlpha, out, PNG_FILTER_UP);
}

inline bool encodeLibpngLevel1Sub(const uint8_t* rgba, int width, int height, bool withAlpha,
                                  std::vector<uint8_t>& out) {
    return encodeLibpngLevel1(rgba, width, height, withAlpha, out, PNG_FILTER_SUB);
}

}  // namespace benchpng
