#pragma once
// Shared by the fuzz targets: a scratch folder (on tmpfs when there is one)
// for readers that only take paths, and a quiet engine log so the fuzzer's
// own output stays readable (FROSTCUP_FUZZ_LOG=1 brings the lines back).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "2d/Scene.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/GLView.h"

namespace frostfuzz {

inline const std::string& scratchDir() {
    // Never freed: the exit handler that removes the folder runs after
    // static destructors.
    static const std::string* dir = [] {
        namespace fs = std::filesystem;
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("frostcup-fuzz-" + std::to_string(getpid()));
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratchDir(), ec);
        });
        return new std::string(d.string());
    }();
    return *dir;
}

// Writes the input to `name` in the scratch folder and returns its path.
inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = scratchDir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

inline void quietLog() {
    if (!std::getenv("FROSTCUP_FUZZ_LOG"))
        engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
}

// Copies the PNGs of an asset folder into the scratch folder, so seed files
// that name pictures beside themselves find real ones.
inline void copyPictures(const std::string& assetFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(FROSTCUP_SOURCE_ASSETS) / assetFolder, ec))
        if (entry.path().extension() == ".png")
            fs::copy_file(entry.path(), fs::path(scratchDir()) / entry.path().filename(),
                          fs::copy_options::overwrite_existing, ec);
}

// A 64x64 offscreen GL view and a running scene, made once per process:
// textures need a context, and frames drain the autorelease pool.
inline engine::Scene* headlessScene() {
    static engine::Scene* scene = [] {
        quietLog();
        engine::GLViewHeadless* view = engine::GLViewHeadless::create("fuzz", 64, 64);
        if (!view) {
            std::fprintf(stderr, "fuzz: no headless GL view\n");
            std::abort();
        }
        view->retain();
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(view);
        engine::Scene* s = engine::Scene::create();
        s->retain();
        director->runWithScene(s);
        director->mainLoop(1.0f / 60);
        return s;
    }();
    return scene;
}

}  // namespace frostfuzz

// Programs keep one shared state each for the life of the process (the
// Director would release them on shutdown, which a fuzzer never reaches);
// that is not a leak of the readers under test.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:engine::GLProgramState::getOrCreateWithGLProgram\n";
}
