#include "audio/AudioDecoder.h"

#include <cctype>
#include <mutex>

#include "audio/FfmpegLibrary.h"
#include "audio/Mp3Decoder.h"

namespace engine::audio {

namespace {

const FfmpegLibrary& ff() { return FfmpegLibrary::get(); }

std::string avError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    ff().av_strerror(code, buf, sizeof buf);
    return buf;
}

// FFmpeg writes its own complaints to stderr; the engine reports a failed
// file in one line of its own log instead.
void quietFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { ff().av_log_set_level(AV_LOG_QUIET); });
}

// Owns the FFmpeg objects of one decode so every early return frees them.
struct DecodeSession {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~DecodeSession() {
        if (!ff().isLoaded()) return;  // nothing was made
        ff().av_frame_free(&frame);
        ff().av_packet_free(&packet);
        ff().swr_free(&resampler);
        ff().avcodec_free_context(&codec);
        ff().avformat_close_input(&format);
    }
};

// Converts what the resampler gives for `in` (null flushes it) and appends it.
bool appendConverted(SwrContext* swr, const AVFrame* in, PcmBuffer& out, std::string* error) {
    int inSamples = in ? in->nb_samples : 0;
    int capacity = ff().swr_get_out_samples(swr, inSamples);
    if (capacity < 0) {
        *error = avError(capacity);
        return false;
    }
    if (capacity == 0) return true;
    size_t start = out.samples.size();
    out.samples.resize(start + static_cast<size_t>(capacity) * kMixChannels);
    uint8_t* dst = reinterpret_cast<uint8_t*>(out.samples.data() + start);
    int got =
        ff().swr_convert(swr, &dst, capacity, in ? const_cast<const uint8_t**>(in->extended_data) : nullptr, inSamples);
    if (got < 0) {
        out.samples.resize(start);
        *error = avError(got);
        return false;
    }
    out.samples.resize(start + static_cast<size_t>(got) * kMixChannels);
    return true;
}

// Drains every frame the decoder has ready.
bool receiveFrames(DecodeSession& s, PcmBuffer& out, std::string* error) {
    for (;;) {
        int rc = ff().avcodec_receive_frame(s.codec, s.frame);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) {
            *error = avError(rc);
            return false;
        }
        bool ok = appendConverted(s.resampler, s.frame, out, error);
        ff().av_frame_unref(s.frame);
        if (!ok) return false;
    }
}

// MP3 goes to libmpg123 first (see Mp3Decoder.h).
bool hasMp3Extension(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".mp3";
}

}  // namespace

void prepareDecoderInBackground() { FfmpegLibrary::prepareInBackground(); }

PcmPtr decodeAudioFile(const std::string& fullPath, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    if (hasMp3Extension(fullPath)) {
        if (PcmPtr pcm = decodeMp3File(fullPath)) return pcm;
    }
    if (!ff().isLoaded()) {
        *error = ff().error;
        return nullptr;
    }
    quietFfmpeg();
    DecodeSession s;

    int rc = ff().avformat_open_input(&s.format, fullPath.c_str(), nullptr, nullptr);
    if (rc < 0) {
        *error = avError(rc);
        return nullptr;
    }
    if ((rc = ff().avformat_find_stream_info(s.format, nullptr)) < 0) {
        *error = avError(rc);
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    int stream = ff().av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
        *error = "no audio stream";
        return nullptr;
    }
    s.codec = ff().avcodec_alloc_context3(decoder);
    if (!s.codec || ff().avcodec_parameters_to_context(s.codec, s.format->streams[stream]->codecpar) < 0 ||
        (rc = ff().avcodec_open2(s.codec, decoder, nullptr)) < 0) {
        *error = "cannot open the " + std::string(decoder->name) + " decoder";
        return nullptr;
    }

    // Raw formats (wav) may leave the channel order unspecified; take the
    // usual layout for that many channels. Zeroed first: the copy frees what
    // the target held, and stack garbage read as a custom layout is a wild free.
    AVChannelLayout inLayout{};
    if (s.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        ff().av_channel_layout_default(&inLayout, s.codec->ch_layout.nb_channels);
    else ff().av_channel_layout_copy(&inLayout, &s.codec->ch_layout);
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    rc = ff().swr_alloc_set_opts2(&s.resampler, &outLayout, AV_SAMPLE_FMT_S16, kMixRate, &inLayout, s.codec->sample_fmt,
                                  s.codec->sample_rate, 0, nullptr);
    // A mono sound plays at its own level on both sides, as it would on a
    // mono speaker (the resampler's default spreads it at -3 dB).
    if (rc >= 0 && inLayout.nb_channels == 1) {
        const double monoToStereo[2] = {1.0, 1.0};  // [out channel][in channel]
        rc = ff().swr_set_matrix(s.resampler, monoToStereo, 1);
    }
    ff().av_channel_layout_uninit(&inLayout);
    if (rc < 0 || (rc = ff().swr_init(s.resampler)) < 0) {
        *error = "cannot convert the sample format: " + avError(rc);
        return nullptr;
    }

    s.packet = ff().av_packet_alloc();
    s.frame = ff().av_frame_alloc();
    if (!s.packet || !s.frame) {
        *error = "out of memory";
        return nullptr;
    }

    auto pcm = std::make_shared<PcmBuffer>();
    // Room for the whole sound at once when the file tells its length: a
    // growing buffer would copy itself and briefly take twice the memory.
    if (s.format->duration > 0)
        pcm->samples.reserve(
            static_cast<size_t>(static_cast<double>(s.format->duration) / AV_TIME_BASE * kMixRate * 1.01) *
                kMixChannels +
            8192);
    // Broken packets in the middle of a file are skipped: a click is better
    // than no sound at all.
    while ((rc = ff().av_read_frame(s.format, s.packet)) >= 0) {
        if (s.packet->stream_index == stream && ff().avcodec_send_packet(s.codec, s.packet) >= 0 &&
            !receiveFrames(s, *pcm, error)) {
            ff().av_packet_unref(s.packet);
            return nullptr;
        }
        ff().av_packet_unref(s.packet);
    }
    if (rc != AVERROR_EOF) {
        *error = avError(rc);
        return nullptr;
    }
    ff().avcodec_send_packet(s.codec, nullptr);
    if (!receiveFrames(s, *pcm, error) || !appendConverted(s.resampler, nullptr, *pcm, error)) return nullptr;
    if (pcm->frames() == 0) {
        *error = "no audio decoded";
        return nullptr;
    }
    if (pcm->samples.capacity() > pcm->samples.size() + pcm->samples.size() / 8) pcm->samples.shrink_to_fit();
    return pcm;
}

}  // namespace engine::audio
