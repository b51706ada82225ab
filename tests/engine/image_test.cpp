// Image: PNG/JPEG decoding to RGBA8, both PNG encoders, premultiplied saves,
// raw-data checks and the bad-input paths. Fixtures are written here with
// libpng and libjpeg directly, so the decoder is checked against the
// libraries' own encoders and not only against our encoder.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/PngFastEncoder.h"
#include "support/CaseName.h"

namespace {

using engine::FileUtils;
using engine::Image;
using engine::LogLevel;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// The strings are copies, so a line stays readable after the sink call that delivered it has
// returned.
struct LogLine {
    LogLevel level;
    std::string tag, text;
};

// Collects log lines while alive, then puts the previous sink back.
class LogCapture {
public:
    LogCapture() {
        // The sink holds `this`, so the object has to stay at its address until the destructor
        // puts the previous sink back. Nested captures must end in reverse order.
        _previous = engine::setLogSink([this](LogLevel level, const std::string& tag, const std::string& line) {
            _lines.push_back({level, tag, line});
        });
    }
    ~LogCapture() { engine::setLogSink(_previous); }
    // An "image" warning or error that mentions `needle`.
    bool hasImageProblemMentioning(const std::string& needle) const {
        // Tag, level and text must all fit the same line; a needle found in a line of a lower
        // level or under another tag does not count.
        return std::any_of(_lines.begin(), _lines.end(), [&](const LogLine& l) {
            return l.tag == "image" && (l.level == LogLevel::Warning || l.level == LogLevel::Error) &&
                   l.text.find(needle) != std::string::npos;
        });
    }
    std::string dump() const {
        // Feeds the failure messages, so a missing log line can be told from one that was worded
        // differently.
        std::string s;
        for (const auto& l : _lines) s += "[" + l.tag + "] " + l.text + "\n";
        return s;
    }

private:
    engine::LogSink _previous;
    std::vector<LogLine> _lines;
};

// Each test gets an empty directory as its asset root.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this is a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/frostcup-image-XXXXXX";
        // A fatal failure in SetUp keeps the test body from running without its directory.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        // The old instance goes first; a root set before this would belong to the object being
        // destroyed.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setAssetRoot(_dir);
    }
    void TearDown() override {
        FileUtils::destroyInstance();
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, so leftovers do not turn
        // a passed test into a failed one.
        fs::remove_all(_dir, ec);
    }
    std::string path(const std::string& name) const { return _dir + "/" + name; }
    void writeFile(const std::string& name, const Bytes& bytes) const {
        // The stream closes when the method returns, so the bytes are in the file before a decoder
        // opens it.
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static Bytes readFile(const std::string& full) {
        std::ifstream in(full, std::ios::binary);
        // The empty braces are the end-of-stream iterator. A file that cannot be opened gives an
        // empty vector and no error.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::string _dir;
};

// Screen-like RGBA content: gradients, flat blocks and a noisy patch, with
// alpha that varies (or is opaque).
Bytes makePixels(int w, int h, uint32_t seed, bool opaque) {
    Bytes px(size_t(w) * h * 4);
    // The standard fixes the mt19937 sequence, so a seed gives the same picture on each run and
    // platform.
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            // Splits the picture into 16 x 16 tiles and makes every third diagonal of tiles flat:
            // tile (0,0) is a block, (1,0) and (1,1) are not, (2,1) is.
            bool block = ((x / 16) + (y / 16)) % 3 == 0;
            bool noisy = x > w / 2 && y > h / 2;
            // max(1, ...) keeps the divisor above zero for pictures one pixel wide or high; with w
            // = 257 the ramp still runs from 0 to 255 exactly.
            p[0] = block ? 230 : uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = block ? 40 : uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = noisy ? uint8_t(rng()) : uint8_t((x + y) & 0xff);
            // Outside the noise, alpha falls from 255 to 128 and starts again every 128 columns.
            // An opaque picture draws no random alpha, so its noisy blue differs from that of a
            // translucent picture with the same seed.
            p[3] = opaque ? 255 : (noisy ? uint8_t(rng()) : uint8_t(255 - (x & 0x7f)));
        }
    return px;
}

// Checks the container itself: signature, every chunk's CRC, IHDR fields,
// and that the joined IDAT data is one zlib stream (adler32 included) that
// inflates to exactly one filter byte plus one row of samples per row.
void expectWellFormedPng(const Bytes& png, int w, int h, int channels) {
    // The ASSERTs return from this helper only: the calling test is marked failed but goes on.
    ASSERT_GE(png.size(), 8u);
    ASSERT_EQ(0, std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));
    // PNG integers are big-endian. There is no bounds check here, so callers first make sure that
    // four bytes exist at `at`.
    auto u32 = [&](size_t at) {
        return (uint32_t(png[at]) << 24) | (uint32_t(png[at + 1]) << 16) | (uint32_t(png[at + 2]) << 8) | png[at + 3];
    };
    Bytes idat;
    bool sawIend = false;
    size_t at = 8;
    int index = 0;
    while (at < png.size()) {
        // Twelve bytes are the smallest chunk: length, type and CRC with no data. This has to hold
        // before the length is read, and the next ASSERT before the data is touched.
        ASSERT_LE(at + 12, png.size());
        uint32_t length = u32(at);
        ASSERT_LE(at + 12 + length, png.size());
        std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        // The CRC covers the type and the data but not the length field, hence the start at +4 and
        // the 4 + length bytes.
        uLong crc = crc32(crc32(0, nullptr, 0), &png[at + 4], 4 + length);
        EXPECT_EQ(crc, u32(at + 8 + length)) << "CRC of chunk " << index << " (" << type << ")";
        if (index == 0) {
            ASSERT_EQ(type, "IHDR");
            // The chunk starts at 8, so its data starts at 16: width at 16, height at 20, bit
            // depth at 24, colour type at 25 and interlace method at 28.
            EXPECT_EQ(u32(at + 8), uint32_t(w));
            EXPECT_EQ(u32(at + 12), uint32_t(h));
            EXPECT_EQ(png[at + 16], 8);
            // Colour type 6 is RGBA and 2 is RGB.
            EXPECT_EQ(png[at + 17], channels == 4 ? 6 : 2);
            EXPECT_EQ(png[at + 20], 0) << "not interlaced";
        }
        // Several IDAT chunks form one zlib stream whose cuts may fall anywhere, so they are
        // joined before inflating.
        if (type == "IDAT") idat.insert(idat.end(), &png[at + 8], &png[at + 8 + length]);
        if (type == "IEND") sawIend = true;
        at += 12 + length;
        ++index;
    }
    EXPECT_TRUE(sawIend);
    // A 7 x 3 RGB picture gives 3 * (1 + 21) = 66 bytes.
    const size_t expected = size_t(h) * (1 + size_t(w) * channels);
    // The 16 spare bytes let a slightly too long stream inflate and show up as a wrong length,
    // where an exact buffer would only give a zlib error.
    Bytes raw(expected + 16);
    // Goes in as the room in `raw` and comes out as the number of bytes written.
    uLongf rawLength = uLongf(raw.size());
    ASSERT_EQ(Z_OK, uncompress(raw.data(), &rawLength, idat.data(), uLong(idat.size())));
    EXPECT_EQ(rawLength, expected);
}

// The result points at the caller's own image and owns nothing; null means that decoding failed.
Image* decode(Image& img, const Bytes& encoded) {
    return img.initWithImageData(encoded.data(), encoded.size()) ? &img : nullptr;
}

// The decoded picture is the source, with alpha forced opaque when the file has none.
void expectSamePixels(const Image& img, const Bytes& src, int w, int h, bool withAlpha) {
    // Size and length are settled first, since the loop indexes the decoded data by the length of
    // `src`.
    ASSERT_EQ(img.getWidth(), w);
    ASSERT_EQ(img.getHeight(), h);
    ASSERT_EQ(img.getDataLen(), src.size());
    const uint8_t* got = img.getData();
    for (size_t i = 0; i < src.size(); ++i) {
        // Byte 3 of each pixel is alpha; a file without an alpha channel decodes to 255 there,
        // whatever the source held.
        uint8_t want = (!withAlpha && i % 4 == 3) ? 255 : src[i];
        if (got[i] != want) {
            size_t pixel = i / 4;
            // Reports the first wrong byte and stops. The casts to int make the stream print
            // numbers and not characters.
            FAIL() << "pixel (" << pixel % w << "," << pixel / w << ") channel " << i % 4 << ": got " << int(got[i])
                   << ", want " << int(want);
        }
    }
}

// ---------------------------------------------------------------- round trips

struct RoundTripSize {
    int w, h;
};

TEST_F(ImageTest, BothEncodersRoundTripExactlyWithAndWithoutAlpha) {
    // Tiny, single-row and single-column pictures, and ones big enough to be
    // split into several bands by the fast encoder.
    const RoundTripSize sizes[] = {{1, 1}, {7, 3}, {1, 300}, {333, 1}, {257, 389}, {640, 220}};
    // Each size goes through both encoders with and without alpha. The source has varying alpha
    // each time, so the RGB runs also show that alpha is dropped and the colours are left alone.
    for (const auto& s : sizes) {
        for (bool withAlpha : {true, false}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + (withAlpha ? " RGBA" : " RGB"));
            Bytes src = makePixels(s.w, s.h, uint32_t(s.w * 31 + s.h), false);
            Bytes fast, reference;
            ASSERT_TRUE(Image::encodePNG(src.data(), s.w, s.h, withAlpha, fast));
            ASSERT_TRUE(Image::encodePNGReference(src.data(), s.w, s.h, withAlpha, reference));
            // Only the fast encoder's container is taken apart here; the reference encoder's file
            // is judged by decoding it.
            expectWellFormedPng(fast, s.w, s.h, withAlpha ? 4 : 3);

            Image a, b;
            ASSERT_NE(decode(a, fast), nullptr);
            ASSERT_NE(decode(b, reference), nullptr);
            EXPECT_EQ(a.getFileType(), Image::Format::PNG);
            expectSamePixels(a, src, s.w, s.h, withAlpha);
            expectSamePixels(b, src, s.w, s.h, withAlpha);
        }
    }
}

TEST_F(ImageTest, FastEncoderGivesTheSamePixelsWhateverTheBandCount) {
    const int w = 300, h = 700;
    Bytes src = makePixels(w, h, 7, false);
    for (int threads : {1, 2, 3, 12}) {
        for (bool unpremultiply : {false, true}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + (unpremultiply ? " unpremultiplied" : ""));
            engine::PngFastOptions options;
            options.maxThreads = threads;
            options.unpremultiply = unpremultiply;
            Bytes png;
            ASSERT_TRUE(engine::encodePngFast(src.data(), w, h, options, png));
            expectWellFormedPng(png, w, h, 4);
            Image img;
            ASSERT_NE(decode(img, png), nullptr);
            // Unpremultiplying changes the colours, so the source is no longer the expected
            // result. That branch checks only that the band count makes no difference; the exact
            // values are covered by the premultiplied save test.
            if (!unpremultiply) {
                expectSamePixels(img, src, w, h, true);
            } else {
                // Same output as a single band does.
                engine::PngFastOptions one = options;
                // The copy keeps the unpremultiply setting, so the thread limit is the one
                // difference between the two encodings.
                one.maxThreads = 1;
                Bytes single;
                ASSERT_TRUE(engine::encodePngFast(src.data(), w, h, one, single));
                Image ref;
                ASSERT_NE(decode(ref, single), nullptr);
                ASSERT_EQ(0, std::memcmp(img.getData(), ref.getData(), img.getDataLen()));
            }
        }
    }
}

TEST_F(ImageTest, EncodersRejectInvalidSizes) {
    // Sixteen bytes are a full 2 x 2 RGBA picture, so the calls that pass 2 x 2 with null fail
    // because of the pointer and not the size.
    Bytes px(16, 0);
    // Starts non-empty, so the check after the first call shows that a refused encode clears the
    // output.
    Bytes out{1, 2, 3};
    EXPECT_FALSE(Image::encodePNG(px.data(), 0, 4, true, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Image::encodePNG(px.data(), 2, -2, true, out));
    EXPECT_FALSE(Image::encodePNG(nullptr, 2, 2, true, out));
    EXPECT_FALSE(Image::encodePNGReference(px.data(), -1, 4, false, out));
    EXPECT_FALSE(Image::encodePNGReference(nullptr, 2, 2, false, out));
}

// ------------------------------------------------------- premultiplied saves

struct UnpremultiplyCase {
    // The bytes as they lie in an image marked premultiplied; `straight` is what the saved file
    // must give back, in the same RGBA order.
    uint8_t premultiplied[4];
    uint8_t straight[4];
};

TEST_F(ImageTest, PremultipliedImageIsSavedWithStraightAlpha) {
    // round(c * 255 / a), clamped; alpha 0 gives black.
    const UnpremultiplyCase cases[] = {
        {{100, 50, 25, 128}, {199, 100, 50, 128}}, {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{10, 20, 30, 0}, {0, 0, 0, 0}},           {{255, 128, 0, 255}, {255, 128, 0, 255}},
        {{200, 10, 90, 100}, {255, 26, 230, 100}},  // a colour above its alpha is clamped
        {{1, 1, 0, 1}, {255, 255, 0, 1}},          {{64, 32, 1, 64}, {255, 128, 4, 64}},
    };
    // The cases fill the first row of a picture large enough to go through
    // several bands; the rest is valid premultiplied noise.
    const int w = 320, h = 600, n = int(std::size(cases));
    Bytes px(size_t(w) * h * 4);
    std::mt19937 rng(99);
    for (size_t i = 0; i < px.size(); i += 4) {
        uint8_t a = uint8_t(rng());
        // The remainder by a + 1 gives 0 to a, so no colour exceeds its alpha, which is what makes
        // a premultiplied pixel valid. Alpha 0 forces black.
        for (int c = 0; c < 3; ++c) px[i + c] = a ? uint8_t(rng() % (a + 1u)) : 0;
        px[i + 3] = a;
    }
    // Overwrites the first seven noise pixels with the table, so the noise check further down has
    // to start after them.
    for (int i = 0; i < n; ++i) std::memcpy(&px[size_t(i) * 4], cases[i].premultiplied, 4);

    Image img;
    // The last argument only marks the data as premultiplied; the bytes are stored as given, which
    // the comparison at the end of the test relies on.
    ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), w, h, 8, true));
    ASSERT_TRUE(img.hasPremultipliedAlpha());
    // Both files are saved from the same image, so a first save that altered the pixels in memory
    // would also spoil the second result.
    for (bool isToRGB : {false, true}) {
        SCOPED_TRACE(isToRGB ? "RGB" : "RGBA");
        const std::string file = path(isToRGB ? "straight.rgb.png" : "straight.rgba.png");
        ASSERT_TRUE(img.saveToFile(file, isToRGB));
        Image back;
        ASSERT_TRUE(back.initWithImageFile(file));
        ASSERT_FALSE(back.hasPremultipliedAlpha());
        const uint8_t* got = back.getData();
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c) {
                // An RGB file carries no alpha but its colours are still divided by the old one:
                // {100, 50, 25, 128} comes back as {199, 100, 50, 255}, and a fully transparent
                // pixel as opaque black.
                int want = (isToRGB && c == 3) ? 255 : cases[i].straight[c];
                EXPECT_EQ(int(got[i * 4 + c]), want) << "case " << i << " channel " << c;
            }
        for (size_t i = size_t(n) * 4; i < px.size(); i += 4) {
            unsigned a = px[i + 3];
            for (int c = 0; c < 3; ++c) {
                // Adding a / 2 before the integer division rounds to nearest: 10 at alpha 100 is
                // (2550 + 50) / 100 = 26. 200 at alpha 100 gives 510 and is cut to 255. Alpha 0 is
                // taken out first, as it cannot divide.
                unsigned want = a ? std::min(255u, (px[i + c] * 255u + a / 2) / a) : 0;
                ASSERT_EQ(got[i + c], want) << "pixel " << i / 4 << " channel " << c;
            }
            ASSERT_EQ(got[i + 3], isToRGB ? 255 : a);
        }
    }
    // The picture in memory is left as it was.
    EXPECT_EQ(0, std::memcmp(img.getData(), px.data(), px.size()));
}

TEST_F(ImageTest, StraightImageIsSavedUnchanged) {
    const int w = 40, h = 30;
    Bytes px = makePixels(w, h, 5, false);
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), w, h));
    ASSERT_TRUE(img.saveToFile(path("plain.png"), false));
    Image back;
    // Loaded by its bare name, which is looked up under the asset root; the save above was given
    // the full path.
    ASSERT_TRUE(back.initWithImageFile("plain.png"));
    expectSamePixels(back, px, w, h, true);
}

// ------------------------------------------------------ PNG colour types

struct PngFixture {
    const char* name;
    // One of libpng's PNG_COLOR_TYPE values; it decides how many samples a pixel has and which bit
    // depths are allowed.
    int colorType;
    // Bits per sample, not per pixel: "rgb16" takes 48 bits a pixel.
    int bitDepth;
    // True stores the picture in the seven passes of Adam7; the expected pixels stay the same.
    bool interlaced;
    bool transparency;  // a tRNS chunk
};

// Takes the temporary asset root from ImageTest and adds only the parameter interface.
// TestWithParam would bring in a second ::testing::Test base.
class PngColourTypes : public ImageTest, public ::testing::WithParamInterface<PngFixture> {};

// Writes a 13x11 PNG of the fixture's type with libpng and returns it with
// the RGBA8 picture it must decode to.
bool writeFixture(const PngFixture& f, Bytes& file, Bytes& expected) {
    // Thirteen pixels do not fill whole bytes at the small depths: a 1-bit grey row is 13 bits in
    // 2 bytes, so the decoder has to skip three padding bits.
    const int w = 13, h = 11;
    const int channels = f.colorType == PNG_COLOR_TYPE_GRAY || f.colorType == PNG_COLOR_TYPE_PALETTE ? 1
                         : f.colorType == PNG_COLOR_TYPE_GRAY_ALPHA                                  ? 2
                         : f.colorType == PNG_COLOR_TYPE_RGB                                         ? 3
                                                                                                     : 4;
    // The largest sample value: 1 at one bit, 15 at four, 65535 at sixteen.
    const int maxSample = (1 << f.bitDepth) - 1;
    std::mt19937 rng(unsigned(f.colorType * 100 + f.bitDepth));

    // Palette: distinct colours; with tRNS the first half get varied alpha.
    const int paletteSize = std::min(256, 1 << f.bitDepth);
    std::vector<png_color> palette(static_cast<size_t>(paletteSize));
    // The casts wrap modulo 256. As 37 is odd, i * 37 does not repeat within 256 entries, so red
    // alone tells all palette colours apart.
    for (int i = 0; i < paletteSize; ++i) palette[i] = {uint8_t(i * 37 + 11), uint8_t(255 - i * 13), uint8_t(i * 101)};
    std::vector<png_byte> paletteAlpha;
    if (f.transparency) {
        // The list is shorter than the palette on purpose: PNG treats entries beyond the tRNS data
        // as opaque. At two bits the alphas are 0 and 90, and entries 2 and 3 stay at 255.
        for (int i = 0; i < std::max(1, paletteSize / 2); ++i) paletteAlpha.push_back(uint8_t(i * 90));
    }
    // The colour made transparent by tRNS in grey and RGB pictures.
    const uint16_t key[3] = {uint16_t(maxSample / 3), uint16_t(maxSample / 2), uint16_t(maxSample / 5)};

    // For 16-bit samples: v = k*257 + d, |d| < 128, which scales to exactly k
    // while the low byte still differs from the high one (byte order shows).
    auto sample16 = [&](int k) {
        int d = int(rng() % 201) - 100;
        // The clamp matters at the ends: k = 0 with d = -50 becomes 0, and k = 255 with d = 50
        // becomes 65535. Both still scale to k.
        return uint16_t(std::clamp(k * 257 + d, 0, 65535));
    };
    // Exact for depths 1, 2, 4 and 8, because 255 is a multiple of 1, 3, 15 and 255: a 4-bit 5
    // becomes 85. The 16-bit samples do not go through here.
    auto to8 = [&](int s) { return uint8_t(s * 255 / maxSample); };

    // Each sample has its own 16-bit slot whatever the depth; the packing into file bytes comes
    // later, so the loop below need not care about bit positions.
    std::vector<std::vector<uint16_t>> rows(size_t(h), std::vector<uint16_t>(size_t(w) * channels));
    expected.assign(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t* s = &rows[y][size_t(x) * channels];
            uint8_t* e = &expected[(size_t(y) * w + x) * 4];
            // Picks one pixel in four, along diagonals, to carry the transparent colour. Random
            // RGB samples would almost never hit it by themselves.
            const bool useKey = f.transparency && (x + y) % 4 == 0;
            if (f.colorType == PNG_COLOR_TYPE_PALETTE) {
                int index = int(rng() % unsigned(paletteSize));
                s[0] = uint16_t(index);
                e[0] = palette[index].red, e[1] = palette[index].green, e[2] = palette[index].blue;
                // Mirrors the rule for short tRNS data: an index past the list is opaque.
                e[3] = index < int(paletteAlpha.size()) ? paletteAlpha[index] : 255;
                // The sample is an index and the colour comes from the table, so the scaling and
                // key rules below must not touch it.
                continue;
            }
            const int colourChannels = (f.colorType & PNG_COLOR_MASK_COLOR) ? 3 : 1;
            for (int c = 0; c < channels; ++c) {
                if (f.bitDepth == 16) {
                    // The wanted byte is drawn first and the sample is built around it, so the
                    // expected value does not repeat the decoder's rounding. No key is planted in
                    // this branch, and the table has no 16-bit fixture with tRNS.
                    int k = int(rng() % 256);
                    s[c] = sample16(k);
                    if (c < colourChannels) e[c] = uint8_t(k);
                    else e[3] = uint8_t(k);
                } else {
                    s[c] = uint16_t(rng() % unsigned(maxSample + 1));
                    if (c < colourChannels && useKey) s[c] = key[c];
                    if (c < colourChannels) e[c] = to8(s[c]);
                    else e[3] = to8(s[c]);
                }
            }
            // Grey decodes to three equal colour channels.
            if (colourChannels == 1) e[1] = e[2] = e[0];
            if (!(f.colorType & PNG_COLOR_MASK_ALPHA)) {
                bool keyed = f.transparency;
                // Compares the samples themselves and not `useKey`: a random 4-bit grey sample can
                // equal the key by chance, and the decoder must make that pixel transparent too.
                // In RGB all three samples have to match.
                for (int c = 0; c < colourChannels; ++c) keyed = keyed && s[c] == key[c];
                e[3] = keyed ? 0 : 255;
            }
        }

    // Pack the samples as the file stores them (MSB first, 16-bit big-endian).
    const size_t rowBytes = (size_t(w) * channels * f.bitDepth + 7) / 8;
    // Starts zeroed, since the sub-byte branch only ORs bits in and the padding at the end of a
    // row stays as it is.
    std::vector<Bytes> packed(size_t(h), Bytes(rowBytes, 0));
    for (int y = 0; y < h; ++y)
        for (size_t i = 0; i < rows[y].size(); ++i) {
            uint16_t v = rows[y][i];
            if (f.bitDepth == 16) {
                packed[y][i * 2] = uint8_t(v >> 8), packed[y][i * 2 + 1] = uint8_t(v);
            } else if (f.bitDepth == 8) {
                packed[y][i] = uint8_t(v);
            } else {
                size_t bit = i * f.bitDepth;
                // At four bits, sample 2 starts at bit 8 and shifts left by 4 into the high half
                // of byte 1; sample 3 starts at bit 12 and shifts by 0 into the low half. Depths
                // 1, 2 and 4 divide 8, so no sample crosses a byte.
                packed[y][bit / 8] |= uint8_t(v << (8 - f.bitDepth - bit % 8));
            }
        }
    // These point into `packed`, which must keep its rows in place until the picture is written.
    std::vector<png_bytep> rowPointers;
    for (auto& r : packed) rowPointers.push_back(r.data());

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where setjmp then returns non-zero; the
    // structs are freed and the caller sees false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Sends the output to memory. The callback appends, so `file` has to be empty when it is
    // passed in.
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep d, size_t n) {
            auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
            out->insert(out->end(), d, d + n);
        },
        nullptr);
    // The header comes first: the palette and transparency calls depend on the colour type, and
    // all of them must precede png_write_info, which writes them out.
    png_set_IHDR(png, info, w, h, f.bitDepth, f.colorType, f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (f.colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), paletteSize);
    if (f.transparency) {
        if (f.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, paletteAlpha.data(), int(paletteAlpha.size()), nullptr);
        } else {
            png_color_16 colour{};
            // libpng reads `gray` for grey pictures and the three colours for RGB; filling both
            // saves a branch, and key[0] serves as grey and as red.
            colour.gray = key[0];
            colour.red = key[0], colour.green = key[1], colour.blue = key[2];
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    png_write_info(png, info);
    // Takes all rows at once and runs the interlace passes itself, so both kinds of fixture share
    // this call.
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

TEST_P(PngColourTypes, DecodesToStraightRgba8) {
    const PngFixture& f = GetParam();
    Bytes file, expected;
    ASSERT_TRUE(writeFixture(f, file, expected));
    writeFile("fixture.png", file);
    Image img;
    ASSERT_TRUE(img.initWithImageFile("fixture.png"));
    EXPECT_EQ(img.getFileType(), Image::Format::PNG);
    EXPECT_FALSE(img.hasPremultipliedAlpha());
    // The fixture has already set alpha to 255 where the file has none, so alpha is compared as
    // well. 13 and 11 are the size fixed in writeFixture.
    expectSamePixels(img, expected, 13, 11, true);
}

// The rows keep to what PNG allows: palettes up to 8 bits, RGB and alpha types at 8 or 16, and
// tRNS only for types without an alpha channel.
const PngFixture kPngFixtures[] = {
    {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
    {"grey2", PNG_COLOR_TYPE_GRAY, 2, false, false},
    {"grey4", PNG_COLOR_TYPE_GRAY, 4, false, false},
    {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
    {"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
    {"grey4_trns", PNG_COLOR_TYPE_GRAY, 4, false, true},
    {"grey8_trns", PNG_COLOR_TYPE_GRAY, 8, false, true},
    {"greyalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
    {"greyalpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
    {"rgb8_trns", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, false},
    {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, false},
    {"palette1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
    {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, false},
    {"palette4", PNG_COLOR_TYPE_PALETTE, 4, false, false},
    {"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false},
    {"palette4_trns", PNG_COLOR_TYPE_PALETTE, 4, false, true},
    {"palette8_trns", PNG_COLOR_TYPE_PALETTE, 8, false, true},
    {"grey1_interlaced", PNG_COLOR_TYPE_GRAY, 1, true, false},
    {"palette2_trns_interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, true},
    {"rgb16_interlaced", PNG_COLOR_TYPE_RGB, 16, true, false},
    {"rgba8_interlaced", PNG_COLOR_TYPE_RGBA, 8, true, false},
};

INSTANTIATE_TEST_SUITE_P(Image, PngColourTypes, ::testing::ValuesIn(kPngFixtures), frosttest::CaseName{});

// ------------------------------------------------------------------- JPEG

// Encodes `pixels` (1 or 3 components per pixel) as a JPEG with libjpeg.
Bytes writeJpeg(const Bytes& pixels, int w, int h, int components, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler is set before the struct is created, as creation can already report
    // errors. libjpeg's standard handler ends the process on a fatal one.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output with malloc and grows it as
    // needed; freeing it is left to this function.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = unsigned(w);
    cinfo.image_height = unsigned(h);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set before this call, and the
    // quality after it, or the defaults would replace it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines moves next_scanline on, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, though the encoder only reads the input.
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[size_t(cinfo.next_scanline) * w * components]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffer and size are final only after jpeg_finish_compress has flushed the last bytes.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Four flat 16x16 quadrants, so block edges fall on the quadrant edges.
const uint8_t kQuadrants[4][3] = {{220, 30, 40}, {30, 200, 60}, {40, 60, 210}, {240, 220, 30}};

Bytes colourQuadrants() {
    Bytes px(32 * 32 * 3);
    // Row and column halves give the index: x = 20, y = 5 is 0 * 2 + 1, the top right colour.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) std::memcpy(&px[(y * 32 + x) * 3], kQuadrants[(y / 16) * 2 + x / 16], 3);
    return px;
}

TEST_F(ImageTest, DecodesColourAndGreyJpegToOpaqueRgba) {
    constexpr int kTolerance = 10;  // lossy coding
    writeFile("colour.jpg", writeJpeg(colourQuadrants(), 32, 32, 3, 95));
    Image colour;
    ASSERT_TRUE(colour.initWithImageFile("colour.jpg"));
    EXPECT_EQ(colour.getFileType(), Image::Format::JPG);
    ASSERT_EQ(colour.getWidth(), 32);
    ASSERT_EQ(colour.getHeight(), 32);
    for (int q = 0; q < 4; ++q) {
        // Samples the middle of each quadrant, q = 2 at (8, 24), eight pixels from the edges where
        // the decoder may blend neighbouring colours.
        int x = (q % 2) * 16 + 8, y = (q / 2) * 16 + 8;
        const uint8_t* p = colour.getData() + (y * 32 + x) * 4;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], kQuadrants[q][c], kTolerance) << "quadrant " << q;
        EXPECT_EQ(p[3], 255);
    }

    // Grey: top half dark, bottom half light; each pixel comes out as R=G=B.
    Bytes grey(24 * 16);
    // The change at row 8 falls on the edge of a JPEG block, so both halves are made of flat
    // blocks.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) grey[y * 24 + x] = y < 8 ? 40 : 200;
    writeFile("grey.jpg", writeJpeg(grey, 24, 16, 1, 95));
    Image g;
    ASSERT_TRUE(g.initWithImageFile("grey.jpg"));
    ASSERT_EQ(g.getWidth(), 24);
    ASSERT_EQ(g.getHeight(), 16);
    for (int y : {3, 12}) {
        const uint8_t* p = g.getData() + (y * 24 + 10) * 4;
        EXPECT_NEAR(p[0], y < 8 ? 40 : 200, kTolerance);
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[0], p[2]);
        EXPECT_EQ(p[3], 255);
    }
}

// Each file carries the other format's extension, so a loader that went by the name would pick the
// wrong decoder for both.
TEST_F(ImageTest, FormatComesFromTheBytesNotTheName) {
    Bytes px = makePixels(8, 8, 3, true), png;
    ASSERT_TRUE(Image::encodePNG(px.data(), 8, 8, true, png));
    writeFile("really_a_png.jpg", png);
    writeFile("really_a_jpeg.png", writeJpeg(colourQuadrants(), 32, 32, 3, 90));
    Image a, b;
    ASSERT_TRUE(a.initWithImageFile("really_a_png.jpg"));
    EXPECT_EQ(a.getFileType(), Image::Format::PNG);
    ASSERT_TRUE(b.initWithImageFile("really_a_jpeg.png"));
    EXPECT_EQ(b.getFileType(), Image::Format::JPG);
}

// -------------------------------------------------------------- bad input

Bytes withChunkCrc(Bytes png, size_t chunkStart) {
    // `chunkStart` is the index of the chunk's length field, 8 for IHDR. The PNG is taken by
    // value, so the caller's bytes stay as they were.
    uint32_t length = (uint32_t(png[chunkStart]) << 24) | (uint32_t(png[chunkStart + 1]) << 16) |
                      (uint32_t(png[chunkStart + 2]) << 8) | png[chunkStart + 3];
    uLong crc = crc32(crc32(0, nullptr, 0), &png[chunkStart + 4], 4 + length);
    // The checksum follows length, type and data: for IHDR that is 8 + 8 + 13 = 29.
    size_t at = chunkStart + 8 + length;
    png[at] = uint8_t(crc >> 24), png[at + 1] = uint8_t(crc >> 16), png[at + 2] = uint8_t(crc >> 8),
    png[at + 3] = uint8_t(crc);
    return png;
}

struct BadInput {
    const char* name;  // file name under the asset root
    // Gets a good PNG and a good JPEG to damage. A plain function pointer is enough because the
    // lambdas capture nothing; it is null, and not called, when `create` is false.
    Bytes (*make)(const Bytes& png, const Bytes& jpeg);
    bool create;  // false: the file does not exist
};

const BadInput kBadInputs[] = {
    {"missing.png", nullptr, false},
    {"empty.png", [](const Bytes&, const Bytes&) { return Bytes{}; }, true},
    {"truncated.png", [](const Bytes& png, const Bytes&) { return Bytes(png.begin(), png.begin() + png.size() / 2); },
     true},
    {"header_only.png", [](const Bytes& png, const Bytes&) { return Bytes(png.begin(), png.begin() + 33); }, true},
    {"garbage.png",
     [](const Bytes&, const Bytes&) {
         Bytes b(500);
         std::mt19937 rng(1);
         for (auto& v : b) v = uint8_t(rng());
         return b;
     },
     true},
    {"signature_then_garbage.png",
     [](const Bytes& png, const Bytes&) {
         // The eight real signature bytes get the file recognised as a PNG, so the failure has to
         // come from reading the chunks.
         Bytes b(png.begin(), png.begin() + 8);
         b.resize(300, 0x5a);
         return b;
     },
     true},
    {"bad_crc.png",
     [](const Bytes& png, const Bytes&) {
         Bytes b = png;
         // IHDR's checksum lies at 29 to 32, so the header fields themselves stay valid.
         b[30] ^= 0xff;  // the IHDR checksum
         return b;
     },
     true},
    {"corrupt_pixel_data.png",
     [](const Bytes& png, const Bytes&) {
         Bytes b = png;
         // IHDR ends at 33 and the IDAT data starts at 41 with the two-byte zlib header; beginning
         // at 45 leaves that header alone.
         for (size_t i = 45; i < 60; ++i) b[i] ^= 0xa5;  // inside the first IDAT's deflate data
         return b;
     },
     true},
    {"huge_dimensions.png",
     [](const Bytes& png, const Bytes&) {
         Bytes b = png;
         b[16] = 0x00, b[17] = 0x10, b[18] = 0x00, b[19] = 0x00;  // width 1048576
         b[20] = 0x00, b[21] = 0x10, b[22] = 0x00, b[23] = 0x00;  // height 1048576
         // With the checksum made right again, the size is what is left to object to: as RGBA it
         // would take 2^42 bytes, or 4 TiB.
         return withChunkCrc(b, 8);
     },
     true},
    // A text chunk whose length field claims 2 GB, in a file of 50 bytes:
    // refused without allocating what the header asks for.
    {"text_chunk_claims_2gb.png",
     [](const Bytes& png, const Bytes&) {
         Bytes b(png.begin(), png.begin() + 33);  // signature and IHDR
         // 0x7F000000 is 2130706432, still below PNG's limit of 2^31 - 1, so the length field is
         // not illegal in itself.
         const Bytes header{0x7F, 0x00, 0x00, 0x00, 't', 'E', 'X', 't'};
         b.insert(b.end(), header.begin(), header.end());
         b.resize(b.size() + 16, 'a');
         return b;
     },
     true},
    // Cut inside the entropy-coded scan: libjpeg itself only warns and pads with grey.
    {"truncated.jpg",
     [](const Bytes&, const Bytes& jpeg) { return Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() * 8 / 10); }, true},
    {"magic_then_garbage.jpg",
     [](const Bytes&, const Bytes&) {
         // The opening bytes of a JPEG, enough to choose that decoder; nothing after them is a
         // valid segment.
         Bytes b{0xFF, 0xD8, 0xFF};
         b.resize(400, 0x33);
         return b;
     },
     true},
};

TEST_F(ImageTest, BadFilesFailWithALogLineNamingThePath) {
    Bytes px = makePixels(64, 64, 11, false), png;
    ASSERT_TRUE(Image::encodePNGReference(px.data(), 64, 64, true, png));
    // Big and noisy enough that most of the file is scan data, not tables.
    Bytes rgb;
    // Drops every fourth byte, the alpha, because writeJpeg takes three components per pixel.
    for (size_t i = 0; i < px.size(); ++i)
        if (i % 4 != 3) rgb.push_back(px[i]);
    Bytes jpeg = writeJpeg(rgb, 64, 64, 3, 95);
    Bytes good = png;

    for (const BadInput& bad : kBadInputs) {
        SCOPED_TRACE(bad.name);
        // "missing.png" skips this, so the load meets a path with no file.
        if (bad.create) writeFile(bad.name, bad.make(png, jpeg));
        writeFile("good.png", good);
        Image img;
        ASSERT_TRUE(img.initWithImageFile("good.png"));  // a failed load must empty it again
        // Begins after the good load, so a line found below comes from the failing one.
        LogCapture logs;
        EXPECT_FALSE(img.initWithImageFile(bad.name));
        EXPECT_TRUE(img.isEmpty());
        EXPECT_EQ(img.getWidth(), 0);
        EXPECT_EQ(img.getHeight(), 0);
        EXPECT_EQ(img.getFileType(), Image::Format::UNKNOWN);
        // The load was given the bare name, but the log line has to hold the full path under the
        // asset root.
        EXPECT_TRUE(logs.hasImageProblemMentioning(path(bad.name))) << logs.dump();
    }
}

// Peak resident memory of this process so far (ctest runs each case alone).
size_t peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in units of 1024 bytes. The peak never falls, so it also shows memory
    // that was taken and released again between two readings.
    return size_t(usage.ru_maxrss) * 1024;
}

TEST_F(ImageTest, HugeHeaderOverTinyDataFailsWithoutFillingThePicture) {
    // 16000x16000 RGBA is a gigabyte; the decoders used to allocate and zero
    // all of it before finding that the data stops after a few hundred bytes.
    Bytes px = makePixels(64, 64, 5, true), png, rgb;
    ASSERT_TRUE(Image::encodePNGReference(px.data(), 64, 64, true, png));
    for (size_t i = 0; i < px.size(); ++i)
        if (i % 4 != 3) rgb.push_back(px[i]);
    Bytes jpeg = writeJpeg(rgb, 64, 64, 3, 90);

    // The signature and IHDR take 33 bytes; 200 more leave a stream that starts well and then
    // stops.
    Bytes bigPng(png.begin(), png.begin() + 33 + 200);                           // IHDR and the start of the pixel data
    bigPng[16] = 0x00, bigPng[17] = 0x00, bigPng[18] = 0x3E, bigPng[19] = 0x80;  // width 16000
    bigPng[20] = 0x00, bigPng[21] = 0x00, bigPng[22] = 0x3E, bigPng[23] = 0x80;  // height 16000
    // Without a new checksum the edited header would be refused for its CRC, and the size would
    // never be tried.
    bigPng = withChunkCrc(bigPng, 8);
    Bytes bigJpeg = jpeg;
    const uint8_t kStartOfFrame[] = {0xFF, 0xC0};
    // FF C0 marks a baseline frame header. After the marker come two length bytes and the
    // precision, so height sits at +5 and width at +7, both big-endian: 0x3E80 is 16000.
    auto sof = std::search(bigJpeg.begin(), bigJpeg.end(), std::begin(kStartOfFrame), std::end(kStartOfFrame));
    ASSERT_NE(sof, bigJpeg.end());
    sof[5] = 0x3E, sof[6] = 0x80, sof[7] = 0x3E, sof[8] = 0x80;  // height, width 16000
    // Keeps 400 bytes from the frame header on, so the header is whole but the scan data is far
    // too short for its size.
    bigJpeg.resize(size_t(sof - bigJpeg.begin()) + 400);

    // Read after the test's own pictures are built, so their memory is not counted against the
    // decoders.
    const size_t before = peakResidentBytes();
    for (const Bytes* data : {&bigPng, &bigJpeg}) {
        Image img;
        LogCapture logs;
        EXPECT_FALSE(img.initWithImageData(data->data(), data->size()));
        EXPECT_TRUE(img.isEmpty());
        // Data without a file is named this way in the log, in the place where a path would stand.
        EXPECT_TRUE(logs.hasImageProblemMentioning("(image in memory)")) << logs.dump();
    }
    // The bound is 256 MiB; one filled picture would add 16000 * 16000 * 4 = 1024000000 bytes and
    // break it. The difference cannot go below zero, as the peak only rises.
    EXPECT_LT(peakResidentBytes() - before, size_t(256) << 20);
}

TEST_F(ImageTest, BadMemoryDataFailsWithALogLine) {
    Bytes garbage(64, 0x42);
    Image img;
    LogCapture logs;
    // No data at all has to fail just as unknown bytes do.
    EXPECT_FALSE(img.initWithImageData(nullptr, 0));
    EXPECT_FALSE(img.initWithImageData(garbage.data(), garbage.size()));
    EXPECT_TRUE(img.isEmpty());
    EXPECT_TRUE(logs.hasImageProblemMentioning("not a PNG or JPEG")) << logs.dump();
}

// ------------------------------------------------------------- raw data

struct RawCase {
    const char* name;
    int w, h;
    // The length the caller claims. The buffer in the test is 64 bytes whatever this says, so a
    // larger claim must be refused before any reading.
    size_t length;
    // Bits per component; 8 is the depth that is accepted here, even when the length fits a 16-bit
    // picture.
    int bits;
    bool accepted;
};

TEST_F(ImageTest, RawDataIsCopiedOnlyWhenSizesAgree) {
    const RawCase cases[] = {
        {"2x3 exact", 2, 3, 24, 8, true},
        {"one byte short", 2, 3, 23, 8, false},
        {"one byte long", 2, 3, 25, 8, false},
        {"zero width", 0, 3, 0, 8, false},
        {"negative sizes", -2, -3, 24, 8, false},
        {"16 bits per component", 2, 3, 48, 16, false},
        {"absurd size", 70000, 70000, 24, 8, false},
        // int overflow of w*h*4 wraps to a small positive number in 32 bits
        {"overflowing size", INT_MAX, 2, size_t(uint32_t(INT_MAX) * 8u), 8, false},
    };
    Bytes buffer(64);
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(i * 7);
    // The accepted row is 2 * 3 * 4 = 24 bytes. With -2 and -3 the product is 24 as well, so the
    // signs have to be checked apart from the length.
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image img;
        LogCapture logs;
        ASSERT_EQ(img.initWithRawData(buffer.data(), c.length, c.w, c.h, c.bits, true), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(img.getWidth(), c.w);
            EXPECT_EQ(img.getHeight(), c.h);
            EXPECT_EQ(img.getFileType(), Image::Format::RAW_DATA);
            EXPECT_TRUE(img.hasPremultipliedAlpha());
            ASSERT_EQ(img.getDataLen(), c.length);
            // The caller may change or free its buffer afterwards without touching the image.
            EXPECT_NE(img.getData(), buffer.data());  // a copy, not a view
            EXPECT_EQ(0, std::memcmp(img.getData(), buffer.data(), c.length));
        } else {
            EXPECT_TRUE(img.isEmpty());
            EXPECT_EQ(img.getWidth(), 0);
            EXPECT_TRUE(logs.hasImageProblemMentioning("raw image rejected")) << logs.dump();
        }
    }
    Image img;
    LogCapture logs;
    // The length is right for 2 x 3, so the null pointer is the only reason to refuse.
    EXPECT_FALSE(img.initWithRawData(nullptr, 24, 2, 3));
    EXPECT_TRUE(logs.hasImageProblemMentioning("raw image rejected"));
}

// ------------------------------------------------------------ failed saves

TEST_F(ImageTest, SaveIntoAMissingDirectoryFailsWithALogLine) {
    Bytes px = makePixels(10, 10, 2, true);
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), 10, 10));
    const std::string target = path("no/such/folder/shot.png");
    LogCapture logs;
    EXPECT_FALSE(img.saveToFile(target, true));
    // No file may appear at the target after the failed save.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(logs.hasImageProblemMentioning(target)) << logs.dump();
}

TEST_F(ImageTest, FailedSaveKeepsThePreviousFile) {
    const int w = 16, h = 12;
    // Different seeds give different noise, so the file's content shows which of the two pictures
    // was saved last.
    Bytes first = makePixels(w, h, 1, false), second = makePixels(w, h, 2, false);
    Image a, b, empty;
    ASSERT_TRUE(a.initWithRawData(first.data(), first.size(), w, h));
    ASSERT_TRUE(b.initWithRawData(second.data(), second.size(), w, h));
    const std::string target = path("favourite.png");

    struct FailedSave {
        const char* name;
        // Points at the images above, which outlive the table; nothing is owned here.
        const Image* image;
        bool blockTemporaryFile;  // a directory sits where "<path>.tmp" goes
    };
    const FailedSave cases[] = {{"temporary file cannot be created", &b, true}, {"empty image", &empty, false}};
    for (const FailedSave& c : cases) {
        SCOPED_TRACE(c.name);
        // Each turn saves the first picture again, so `before` is known to be a complete file
        // whatever the last turn did.
        ASSERT_TRUE(a.saveToFile(target, false));
        const Bytes before = readFile(target);
        // A directory cannot be opened for writing as a file, even by root, whom missing write
        // permission would not stop.
        if (c.blockTemporaryFile) fs::create_directory(target + ".tmp");
        LogCapture logs;
        EXPECT_FALSE(c.image->saveToFile(target, false));
        // A line that names only the temporary file also passes, since its path contains the
        // target's.
        EXPECT_TRUE(logs.hasImageProblemMentioning(target)) << logs.dump();
        // The bytes must be untouched; the load after it also shows that they still decode to the
        // first picture.
        EXPECT_EQ(readFile(target), before);
        Image back;
        ASSERT_TRUE(back.initWithImageFile(target));
        expectSamePixels(back, first, w, h, true);
        std::error_code ec;
        // Clears the blocking directory, or the next save that needs the temporary file would fail
        // too.
        fs::remove_all(target + ".tmp", ec);
    }

    // A save that works replaces the file and leaves no temporary behind.
    ASSERT_TRUE(b.saveToFile(target, false));
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(target));
    expectSamePixels(back, second, w, h, true);
}

}  // namespace
