#pragma once
// FFmpeg, opened at run time instead of linked: its libraries bring about 150
// more shared objects with them, and loading and relocating those at process
// start cost more than the rest of start-up's dynamic linking together. The
// game calls prepareInBackground() a quarter second in, so they load on a
// thread of their own after the first frames; the first decode then finds
// them ready (or waits for the load still running). Without that call the
// first decode loads them itself.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <string>

namespace engine::audio {

// Every FFmpeg function the decoder calls: (library, function).
#define FROST_FFMPEG_FUNCTIONS(X)             \
    X(avutil, av_strerror)                    \
    X(avutil, av_log_set_level)               \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_frame_unref)                 \
    X(avutil, av_channel_layout_default)      \
    X(avutil, av_channel_layout_copy)         \
    X(avutil, av_channel_layout_uninit)       \
    X(swresample, swr_alloc_set_opts2)        \
    X(swresample, swr_set_matrix)             \
    X(swresample, swr_init)                   \
    X(swresample, swr_free)                   \
    X(swresample, swr_get_out_samples)        \
    X(swresample, swr_convert)                \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_unref)               \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, avcodec_send_packet)           \
    X(avcodec, avcodec_receive_frame)         \
    X(avformat, avformat_open_input)          \
    X(avformat, avformat_close_input)         \
    X(avformat, avformat_find_stream_info)    \
    X(avformat, av_find_best_stream)          \
    X(avformat, av_read_frame)

struct FfmpegLibrary {
#define FROST_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    FROST_FFMPEG_FUNCTIONS(FROST_FFMPEG_POINTER)
#undef FROST_FFMPEG_POINTER
    // Empty when every function was found; else what was missing.
    std::string error;
    bool isLoaded() const { return error.empty(); }

    // The one table, loaded on the first call (later calls wait for that
    // load, wherever it runs, and then return at once).
    static const FfmpegLibrary& get();
    // Starts the load on a thread of its own and returns at once; the
    // thread is joined when the program ends.
    static void prepareInBackground();
};

}  // namespace engine::audio
