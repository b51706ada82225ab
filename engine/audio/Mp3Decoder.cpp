/*
 * Decodes an MP3 in one pass through libmpg123 into 16-bit stereo at the mixer's rate. The handle
 * is restricted to that one output format before the file is opened, and the file's own rate is
 * checked before any samples are read. Every refusal or read error returns null, dropping what was
 * decoded so far, and decodeAudioFile then turns to FFmpeg.
 */
#include "audio/Mp3Decoder.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>

namespace engine::audio {

namespace {

// Frees the handle on every return path, closing the file before deleting the handle that holds
// it.
struct Handle {
    mpg123_handle* mh = nullptr;
    bool open = false;
    ~Handle() {
        if (open) mpg123_close(mh);
        if (mh) mpg123_delete(mh);
    }
};

}  // namespace

PcmPtr decodeMp3File(const std::string& fullPath) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    Handle h;
    int rc = MPG123_OK;
    h.mh = mpg123_new(nullptr, &rc);
    if (!h.mh) return nullptr;
    // Only the mixer's format: 16-bit stereo at its rate; mono is copied to both sides.
    mpg123_param(h.mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0);
    if (mpg123_format_none(h.mh) != MPG123_OK ||
        mpg123_format(h.mh, kMixRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return nullptr;
    if (mpg123_open(h.mh, fullPath.c_str()) != MPG123_OK) return nullptr;
    h.open = true;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h.mh, &rate, &channels, &encoding) != MPG123_OK) return nullptr;
    // libmpg123 would resample other rates crudely; FFmpeg does it properly.
    mpg123_frameinfo info{};
    if (mpg123_info(h.mh, &info) != MPG123_OK || info.rate != kMixRate || rate != kMixRate ||
        channels != kMixChannels || encoding != MPG123_ENC_SIGNED_16)
        return nullptr;

    auto pcm = std::make_shared<PcmBuffer>();
    const off_t length = mpg123_length(h.mh);  // in frames, an estimate until the end is read
    // A low estimate only costs a regrowth, since the loop below resizes as it reads.
    if (length > 0) pcm->samples.reserve(static_cast<size_t>(length) * kMixChannels + 8192);
    unsigned char chunk[16384];
    for (;;) {
        size_t done = 0;
        rc = mpg123_read(h.mh, chunk, sizeof chunk, &done);
        const size_t start = pcm->samples.size();
        pcm->samples.resize(start + done / sizeof(int16_t));
        // Bytes are stored before rc is examined, because the call that reports the end can still
        // deliver data. A full chunk of 16384 bytes adds 8192 samples, or 4096 stereo frames.
        std::memcpy(pcm->samples.data() + start, chunk, done - done % sizeof(int16_t));
        if (rc == MPG123_DONE) break;
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) return nullptr;
    }
    if (pcm->frames() == 0) return nullptr;
    if (pcm->samples.size() % kMixChannels) pcm->samples.pop_back();
    // Shrinking copies the samples, so spare room of up to an eighth is kept: 8000 samples stay in
    // a capacity of 9000.
    if (pcm->samples.capacity() > pcm->samples.size() + pcm->samples.size() / 8) pcm->samples.shrink_to_fit();
    return pcm;
}

}  // namespace engine::audio
