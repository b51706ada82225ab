#include "audio/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace engine::audio {

namespace {

// libmpg123 reads through these two calls from the bytes in memory.
struct MemoryReader {
    SoundBytes bytes;
    size_t at = 0;
};

mpg123_ssize_t readMemory(void* handle, void* buffer, size_t count) {
    auto* r = static_cast<MemoryReader*>(handle);
    const size_t n = std::min(count, r->bytes->size() - r->at);
    std::memcpy(buffer, r->bytes->data() + r->at, n);
    r->at += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(handle);
    const off_t size = static_cast<off_t>(r->bytes->size());
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(r->at) : size;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const off_t target = base + offset;
    if (target < 0 || target > size) return -1;
    r->at = static_cast<size_t>(target);
    return target;
}

class Mp3Decoder final : public SoundDecoder {
public:
    ~Mp3Decoder() override {
        if (_open) mpg123_close(_mh);
        if (_mh) mpg123_delete(_mh);
    }

    bool open(SoundBytes bytes, std::string* error) {
        static std::once_flag initialised;
        std::call_once(initialised, [] { mpg123_init(); });
        _reader.bytes = std::move(bytes);
        int rc = MPG123_OK;
        _mh = mpg123_new(nullptr, &rc);
        if (!_mh) return fail(error, "cannot start libmpg123");
        mpg123_param(_mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Every rate libmpg123 knows, mono or stereo, 16-bit: the file's own
        // format is then what comes out, never a converted one.
        mpg123_format_none(_mh);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(_mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_replace_reader_handle(_mh, readMemory, seekMemory, nullptr) != MPG123_OK ||
            mpg123_open_handle(_mh, &_reader) != MPG123_OK)
            return fail(error, "not an MPEG audio file");
        _open = true;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(_mh, &rate, &channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_SIGNED_16 ||
            (channels != 1 && channels != 2) || rate <= 0)
            return fail(error, "no MPEG audio frames found");
        _rate = static_cast<int>(rate);
        _channels = channels;
        return true;
    }

    long read(int16_t* out, long maxFrames, std::string* error) override {
        const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(_channels);
        unsigned char* dst = reinterpret_cast<unsigned char*>(out);
        size_t wanted = static_cast<size_t>(std::max(maxFrames, 0L)) * frameBytes, have = 0;
        while (have < wanted && !_ended) {
            size_t done = 0;
            int rc = mpg123_read(_mh, dst + have, wanted - have, &done);
            have += done;
            if (rc == MPG123_DONE) _ended = true;
            else if (rc == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(_mh, &rate, &channels, &encoding);
                if (rate != _rate || channels != _channels) {
                    fail(error, "the format changes inside the file");
                    return -1;
                }
            } else if (rc != MPG123_OK) {
                // A damaged end after good frames keeps what was decoded.
                if (have == 0 && !_any) {
                    fail(error, mpg123_strerror(_mh));
                    return -1;
                }
                _ended = true;
            }
        }
        _any = _any || have > 0;
        return static_cast<long>(have / frameBytes);
    }

    size_t expectedFrames() const override {
        const off_t length = mpg123_length(_mh);
        return length > 0 ? static_cast<size_t>(length) : 0;
    }

private:
    static bool fail(std::string* error, const char* why) {
        if (error) *error = why;
        return false;
    }

    MemoryReader _reader;
    mpg123_handle* _mh = nullptr;
    bool _open = false;
    bool _ended = false;
    bool _any = false;
};

}  // namespace

std::unique_ptr<SoundDecoder> openMp3Decoder(SoundBytes bytes, std::string* error) {
    auto decoder = std::make_unique<Mp3Decoder>();
    if (!decoder->open(std::move(bytes), error)) return nullptr;
    return decoder;
}

}  // namespace engine::audio
