#include "platform/PngFastEncoder.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace engine {

namespace {

// Level 1 (deflate_fast) gave files about 1.2x libpng's default on a game
// capture for a fifth of its single-thread time; higher levels cost more than
// they save here. See bench/bench_png_encode.cpp.
constexpr int kDeflateLevel = 1;
constexpr uint8_t kFilterUp = 2;
// Below this much filtered data per band a thread costs more than it saves.
constexpr size_t kMinBandBytes = 96 * 1024;
constexpr int kMaxBands = 12;
// Filtered bytes handed to deflate at a time: small enough to stay in cache.
constexpr size_t kPieceBytes = 64 * 1024;
// Keeps every IDAT chunk far below the format's 2^31 length limit.
constexpr uint64_t kMaxRawBytes = uint64_t(1) << 30;

// Straight alpha from premultiplied: round(c * 255 / a), clamped to 255 (a
// colour above its alpha is invalid input), and 0 where alpha is 0.
const std::array<uint8_t, 256 * 256>& unpremultiplyTable() {
    static const std::array<uint8_t, 256 * 256> table = [] {
        std::array<uint8_t, 256 * 256> t{};
        for (int a = 1; a < 256; ++a)
            for (int c = 0; c < 256; ++c) t[a * 256 + c] = uint8_t(std::min(255, (c * 255 + a / 2) / a));
        return t;  // row a == 0 stays all zero
    }();
    return table;
}

void putU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

void appendChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, uint32_t length) {
    size_t at = out.size();
    out.resize(at + 12 + length);
    uint8_t* p = out.data() + at;
    putU32(p, length);
    std::memcpy(p + 4, type, 4);
    if (length) std::memcpy(p + 8, data, length);
    putU32(p + 8 + length, uint32_t(crc32(crc32(0, nullptr, 0), p + 4, 4 + length)));
}

// One band of rows, compressed into a complete IDAT chunk by one thread.
struct Band {
    int firstRow = 0;
    int rowCount = 0;
    std::unique_ptr<uint8_t[]> chunk;  // length, "IDAT", data, CRC
    size_t chunkSize = 0;
    uLong adler = 1;  // adler32 of this band's filtered bytes
    size_t filteredLength = 0;
    bool ok = false;
};

struct Job {
    const uint8_t* rgba;
    int width, height;
    PngFastOptions options;
    // Source row `row` of the picture (row 0 the top one).
    const uint8_t* row(int y) const {
        const int stored = options.bottomUp ? height - 1 - y : y;
        return rgba + size_t(stored) * size_t(width) * 4;
    }
};

// Output samples for one source row: RGBA or RGB, straight alpha.
void convertRow(const Job& job, int row, uint8_t* dst) {
    const uint8_t* src = job.row(row);
    const int w = job.width;
    if (job.options.unpremultiply) {
        const uint8_t* t = unpremultiplyTable().data();
        if (job.options.withAlpha) {
            for (int x = 0; x < w; ++x, src += 4, dst += 4) {
                const uint8_t* r = t + src[3] * 256;
                dst[0] = r[src[0]], dst[1] = r[src[1]], dst[2] = r[src[2]], dst[3] = src[3];
            }
        } else {
            for (int x = 0; x < w; ++x, src += 4, dst += 3) {
                const uint8_t* r = t + src[3] * 256;
                dst[0] = r[src[0]], dst[1] = r[src[1]], dst[2] = r[src[2]];
            }
        }
    } else if (job.options.withAlpha) {
        std::memcpy(dst, src, size_t(w) * 4);
    } else {
        for (int x = 0; x < w; ++x, src += 4, dst += 3) dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
    }
}

// The Up filter: each byte minus the byte above it.
void filterUp(uint8_t* out, const uint8_t* cur, const uint8_t* prev, size_t n) {
    size_t k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= n; k += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + k));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_sub_epi8(a, b));
    }
#elif defined(__ARM_NEON)
    for (; k + 16 <= n; k += 16) vst1q_u8(out + k, vsubq_u8(vld1q_u8(cur + k), vld1q_u8(prev + k)));
#endif
    for (; k < n; ++k) out[k] = uint8_t(cur[k] - prev[k]);
}

// Deflate output goes to an uninitialised buffer that grows on demand, so
// only the pages the compressed data touches are ever faulted in.
class ChunkWriter {
public:
    explicit ChunkWriter(size_t initialCapacity) : _bytes(new uint8_t[initialCapacity]), _capacity(initialCapacity) {}
    // Points the stream at the free space, keeping 4 bytes for the CRC.
    void attach(z_stream& zs, size_t used) {
        zs.next_out = _bytes.get() + used;
        zs.avail_out = uInt(std::min<size_t>(_capacity - used - 4, 1u << 30));
    }
    void grow(z_stream& zs) {
        const size_t used = size_t(zs.next_out - _bytes.get());
        const size_t capacity = _capacity * 2;
        std::unique_ptr<uint8_t[]> bigger(new uint8_t[capacity]);
        std::memcpy(bigger.get(), _bytes.get(), used);
        _bytes = std::move(bigger);
        _capacity = capacity;
        attach(zs, used);
    }
    uint8_t* data() { return _bytes.get(); }
    std::unique_ptr<uint8_t[]> release() { return std::move(_bytes); }

private:
    std::unique_ptr<uint8_t[]> _bytes;
    size_t _capacity;
};

// Feeds everything in zs.next_in to deflate with `flush`, growing the output.
bool deflateAll(z_stream& zs, int flush, ChunkWriter& writer) {
    for (;;) {
        if (zs.avail_out == 0) writer.grow(zs);
        const int rc = deflate(&zs, flush);
        if (flush == Z_FINISH) {
            if (rc == Z_STREAM_END) return true;
            if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
        } else {
            if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
            // Room left over means a flush is complete and no output is pending.
            if (zs.avail_in == 0 && zs.avail_out != 0) return true;
        }
    }
}

struct DeflateEnd {
    z_stream* zs;
    ~DeflateEnd() { deflateEnd(zs); }
};

void compressBand(const Job& job, bool isFirst, bool isLast, Band& band) noexcept {
    try {
        const size_t channels = job.options.withAlpha ? 4 : 3;
        const size_t rowBytes = size_t(job.width) * channels;
        const size_t lineBytes = rowBytes + 1;
        const bool direct = job.options.withAlpha && !job.options.unpremultiply;
        // Rows are filtered a cache-sized piece at a time and handed to deflate.
        const int rowsPerPiece = int(std::max<size_t>(1, kPieceBytes / lineBytes));
        std::vector<uint8_t> piece(size_t(std::min(rowsPerPiece, band.rowCount)) * lineBytes);
        std::vector<uint8_t> rowA(direct ? 0 : rowBytes, 0), rowB(direct ? 0 : rowBytes);
        std::vector<uint8_t> zeros(direct && band.firstRow == 0 ? rowBytes : 0, 0);

        z_stream zs{};
        if (deflateInit2(&zs, kDeflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        DeflateEnd ender{&zs};

        // The first band carries the zlib header; the checksum trailer is
        // written by the caller once every band's adler32 is known.
        const size_t header = isFirst ? 2 : 0;
        ChunkWriter writer(8 + header + size_t(band.rowCount) * lineBytes / 4 + 4096);
        if (isFirst) writer.data()[8] = 0x78, writer.data()[9] = 0x01;  // deflate, 32K window, fastest
        writer.attach(zs, 8 + header);

        const uint8_t* prev;  // the row above, zero above the top row
        if (direct) {
            prev = band.firstRow == 0 ? zeros.data() : job.row(band.firstRow - 1);
        } else {
            if (band.firstRow > 0) convertRow(job, band.firstRow - 1, rowA.data());
            prev = rowA.data();
        }
        uLong adler = adler32(0, nullptr, 0);
        for (int done = 0; done < band.rowCount;) {
            const int n = std::min(rowsPerPiece, band.rowCount - done);
            uint8_t* out = piece.data();
            for (int i = 0; i < n; ++i, out += lineBytes) {
                const int row = band.firstRow + done + i;
                const uint8_t* cur;
                if (direct) {
                    cur = job.row(row);
                } else {
                    uint8_t* dst = (prev == rowA.data()) ? rowB.data() : rowA.data();
                    convertRow(job, row, dst);
                    cur = dst;
                }
                out[0] = kFilterUp;
                filterUp(out + 1, cur, prev, rowBytes);
                prev = cur;
            }
            done += n;
            const size_t length = size_t(n) * lineBytes;
            adler = adler32(adler, piece.data(), uInt(length));
            zs.next_in = piece.data();
            zs.avail_in = uInt(length);
            // A sync flush ends the band on a byte boundary without a final
            // block, so the next band's raw deflate data can follow directly.
            const int flush = done < band.rowCount ? Z_NO_FLUSH : (isLast ? Z_FINISH : Z_SYNC_FLUSH);
            if (!deflateAll(zs, flush, writer)) return;
        }

        const size_t dataLength = header + zs.total_out;
        uint8_t* p = writer.data();
        putU32(p, uint32_t(dataLength));
        std::memcpy(p + 4, "IDAT", 4);
        putU32(p + 8 + dataLength, uint32_t(crc32(crc32(0, nullptr, 0), p + 4, uInt(4 + dataLength))));
        band.chunk = writer.release();
        band.chunkSize = 8 + dataLength + 4;
        band.adler = adler;
        band.filteredLength = size_t(band.rowCount) * lineBytes;
        band.ok = true;
    } catch (...) {  // allocation failure: reported as a failed encode
        band.ok = false;
    }
}

int chooseBandCount(int height, size_t rowBytes, int maxThreads) {
    int threads = maxThreads > 0 ? maxThreads : int(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, kMaxBands);
    const size_t total = size_t(height) * (rowBytes + 1);
    const int bySize = int(std::max<size_t>(1, total / kMinBandBytes));
    return std::max(1, std::min({threads, bySize, height}));
}

}  // namespace

bool encodePngFast(const uint8_t* rgba, int width, int height, const PngFastOptions& options,
                   std::vector<uint8_t>& out) {
    out.clear();
    if (!rgba || width <= 0 || height <= 0) return false;
    const size_t channels = options.withAlpha ? 4 : 3;
    if (uint64_t(width) * uint64_t(height) * 4 > kMaxRawBytes) return false;
    const size_t rowBytes = size_t(width) * channels;

    try {
        const Job job{rgba, width, height, options};
        const int bandCount = chooseBandCount(height, rowBytes, options.maxThreads);
        std::vector<Band> bands(static_cast<size_t>(bandCount));
        for (int i = 0; i < bandCount; ++i) {
            bands[i].firstRow = int(int64_t(height) * i / bandCount);
            bands[i].rowCount = int(int64_t(height) * (i + 1) / bandCount) - bands[i].firstRow;
        }

        // Band 0 runs on the calling thread; a thread that cannot be started
        // has its band done here as well.
        // Both lists are reserved first: once a thread runs, nothing below
        // may throw before it is joined.
        std::vector<std::thread> workers;
        std::vector<int> inlineBands;
        workers.reserve(bands.size());
        inlineBands.reserve(bands.size());
        for (int i = 1; i < bandCount; ++i) {
            try {
                workers.emplace_back(compressBand, std::cref(job), false, i == bandCount - 1, std::ref(bands[i]));
            } catch (const std::system_error&) {
                inlineBands.push_back(i);
            }
        }
        compressBand(job, true, bandCount == 1, bands[0]);
        for (int i : inlineBands) compressBand(job, false, i == bandCount - 1, bands[i]);
        for (auto& t : workers) t.join();

        size_t total = 8 + 25 + 16 + 12;
        uLong adler = bands[0].adler;
        for (size_t i = 0; i < bands.size(); ++i) {
            if (!bands[i].ok) return false;
            total += bands[i].chunkSize;
            if (i > 0) adler = adler32_combine(adler, bands[i].adler, z_off_t(bands[i].filteredLength));
        }

        out.reserve(total);
        static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        out.insert(out.end(), kSignature, kSignature + 8);
        uint8_t ihdr[13];
        putU32(ihdr, uint32_t(width));
        putU32(ihdr + 4, uint32_t(height));
        ihdr[8] = 8;                               // bits per sample
        ihdr[9] = options.withAlpha ? 6 : 2;       // RGBA or RGB
        ihdr[10] = 0, ihdr[11] = 0, ihdr[12] = 0;  // deflate, adaptive filters, no interlace
        appendChunk(out, "IHDR", ihdr, 13);
        for (const Band& b : bands) out.insert(out.end(), b.chunk.get(), b.chunk.get() + b.chunkSize);
        uint8_t trailer[4];
        putU32(trailer, uint32_t(adler));
        appendChunk(out, "IDAT", trailer, 4);
        appendChunk(out, "IEND", nullptr, 0);
        return true;
    } catch (...) {
        out.clear();
        return false;
    }
}

}  // namespace engine
