#include "audio/FfmpegLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <thread>

namespace engine::audio {

namespace {

#define FROST_STRINGIFY_VALUE(x) #x
#define FROST_STRINGIFY(x) FROST_STRINGIFY_VALUE(x)

// The sonames of the versions the headers describe (libavformat.so.59, ...).
struct Sonames {
    const char* avutil = "libavutil.so." FROST_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
    const char* swresample = "libswresample.so." FROST_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);
    const char* avcodec = "libavcodec.so." FROST_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
    const char* avformat = "libavformat.so." FROST_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
};

struct Handles {
    void* avutil = nullptr;
    void* swresample = nullptr;
    void* avcodec = nullptr;
    void* avformat = nullptr;
};

void load(FfmpegLibrary& lib) {
    const Sonames names;
    Handles handles;
    // Everything bound now, on the loading thread, not at each function's first call.
    auto open = [&lib](const char* soname) -> void* {
        void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle && lib.error.empty()) {
            const char* why = dlerror();
            lib.error = std::string("FFmpeg is not available (") + (why ? why : soname) + ")";
        }
        return handle;
    };
    handles.avutil = open(names.avutil);
    handles.swresample = open(names.swresample);
    handles.avcodec = open(names.avcodec);
    handles.avformat = open(names.avformat);
    if (!lib.error.empty()) return;
        // The libraries stay loaded until the process ends: decoded sounds and
        // FFmpeg's own state outlive any one decode.
#define FROST_FFMPEG_LOOKUP(library, name)                                         \
    lib.name = reinterpret_cast<decltype(&::name)>(dlsym(handles.library, #name)); \
    if (!lib.name && lib.error.empty()) lib.error = "FFmpeg has no " #name " (" + std::string(names.library) + ")";
    FROST_FFMPEG_FUNCTIONS(FROST_FFMPEG_LOOKUP)
#undef FROST_FFMPEG_LOOKUP
}

FfmpegLibrary& table() {
    static FfmpegLibrary lib;
    return lib;
}

std::once_flag& loaded() {
    static std::once_flag flag;
    return flag;
}

// The background load; joined at exit so it never runs into the process's teardown.
struct BackgroundLoad {
    std::thread thread;
    ~BackgroundLoad() {
        if (thread.joinable()) thread.join();
    }
};

}  // namespace

const FfmpegLibrary& FfmpegLibrary::get() {
    std::call_once(loaded(), [] { load(table()); });
    return table();
}

void FfmpegLibrary::prepareInBackground() {
    static BackgroundLoad background;
    static std::once_flag started;
    // The table's statics exist before the thread that fills them starts,
    // so they are destroyed only after it is joined.
    table();
    loaded();
    std::call_once(started, [] { background.thread = std::thread([] { get(); }); });
}

}  // namespace engine::audio
