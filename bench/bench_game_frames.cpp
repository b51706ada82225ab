// Main-thread CPU time of every frame of the whole road: boots the game
// headless on the content pack through the test harness and plays
// bench/frames.script (loading, home, cup, lid, a full cup, the mini-game,
// decorating with 40 items and Next, drinking and eating, two saves to the
// favourites, the wall), every frame drawn, llvmpipe rasterizing on its own
// threads as a GPU would (LP_NUM_THREADS=8 unless set).
//
// A frame's cost is the main thread's CPU time (CLOCK_THREAD_CPUTIME_ID)
// from the end of the previous frame to the end of this one, so the touch
// handlers that run between two frames (a tap on Next) count in the frame
// they start. Printed per scene: frames, median, 95th percentile and worst,
// with what the worst frame did (the script line, draw calls, and the work
// counted in WorkCounters: pictures decoded, textures uploaded, blank
// textures made, atlas moves, read-backs, tints, PNGs encoded, files
// written, sounds started, store commits); then every frame over the budget
// of a quarter of a 60 Hz frame (4.17 ms).
// Options: --size=WxH (640x960), --script=FILE, --budget=MS, --top=N (the
// N slowest frames listed as well, 10), --line=N (every frame of script
// line N listed as well; may be given more than once).
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "LogTap.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "base/WorkCounters.h"
#include "engine.h"
#include "frame/GameController.h"
#include "support/GameHarness.h"
#include "support/StandInHost.h"

using namespace engine;

namespace {

struct Frame {
    int index = 0;
    std::string scene;
    const frostcup::ScriptCommand* command = nullptr;
    double cpuMs = 0;      // main thread
    double processMs = 0;  // every thread of the process
    double wallMs = 0;
    unsigned drawCalls = 0;
    WorkCounters work;
};

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double wallMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The scene a frame belongs to; a fade counts apart ("fade to X").
std::string sceneLabel() {
    const std::string layer = frostcup::ScriptRunner::runningLayerClass();
    if (dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene())) return "fade to " + layer;
    return layer.empty() ? "(none)" : layer;
}

std::string describeWork(const Frame& f) {
    char text[1024];
    const WorkCounters& w = f.work;
    int n = std::snprintf(text, sizeof text, "%u draw calls", f.drawCalls);
    auto add = [&](const char* format, auto... args) {
        if (n < static_cast<int>(sizeof text)) n += std::snprintf(text + n, sizeof text - n, format, args...);
    };
    auto count = [](uint64_t v) { return static_cast<unsigned long long>(v); };
    if (w.decodes) add(", %llu decoded (%.2f Mpx, %.1f ms)", count(w.decodes), w.decodedPixels / 1e6, w.decodeMs);
    if (w.uploads) add(", %llu uploaded (%.2f Mpx)", count(w.uploads), w.uploadedPixels / 1e6);
    if (w.blankTextures)
        add(", %llu blank textures (%.2f Mpx, %.1f ms)", count(w.blankTextures), w.blankPixels / 1e6, w.blankMs);
    if (w.atlasMoves) add(", %llu atlas moves", count(w.atlasMoves));
    if (w.readBacks)
        add(", %llu read back (%.2f Mpx, %.1f ms)", count(w.readBacks), w.readBackPixels / 1e6, w.readBackMs);
    if (w.tints) add(", %llu tinted (%.2f Mpx, %.1f ms)", count(w.tints), w.tintedPixels / 1e6, w.tintMs);
    if (w.encodes) add(", %llu PNG encoded (%.1f ms)", count(w.encodes), w.encodeMs);
    if (w.filesWritten) add(", %llu files written (%.0f KiB)", count(w.filesWritten), w.bytesWritten / 1024.0);
    if (w.soundStarts) add(", %llu sounds started (%.1f ms)", count(w.soundStarts), w.soundMs);
    if (w.storeCommits) add(", %llu store commits (%.1f ms)", count(w.storeCommits), w.storeMs);
    return text;
}

std::string commandText(const Frame& f) {
    if (!f.command) return "(start)";
    return "line " + std::to_string(f.command->line) + " \"" + f.command->source + "\"";
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    int width = 640, height = 960, top = 10;
    std::vector<int> shownLines;
    double budget = 1000.0 / 60.0 / 4.0;
    std::string script = (std::filesystem::path(__FILE__).parent_path() / "frames.script").string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (std::sscanf(argv[i], "--size=%dx%d", &width, &height) == 2) continue;
        if (std::sscanf(argv[i], "--budget=%lf", &budget) == 1) continue;
        if (std::sscanf(argv[i], "--top=%d", &top) == 1) continue;
        if (int line = 0; std::sscanf(argv[i], "--line=%d", &line) == 1) {
            shownLines.push_back(line);
            continue;
        }
        if (a.rfind("--script=", 0) == 0) {
            script = a.substr(9);
            continue;
        }
        std::fprintf(stderr, "usage: %s [--size=WxH] [--script=FILE] [--budget=MS] [--top=N] [--line=N]...\n", argv[0]);
        return 2;
    }
    // Rasterizing on llvmpipe's own threads, as a GPU would, before any view starts.
    setenv("LP_NUM_THREADS", "8", 0);

    const frostcup::ScriptFile file = frostcup::readScriptFile(script);
    if (!file.error.empty()) {
        std::fprintf(stderr, "%s\n", file.error.c_str());
        return 2;
    }
    const frostcup::ParsedScript parsed = frostcup::parseScript(file.text);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", script.c_str(), parsed.error.c_str());
        return 2;
    }

    frosttest::GameHarness::Options o;
    o.width = width;
    o.height = height;
    frosttest::GameHarness game(o);
    // Favourites and the e-mail picture go into the run's own folder (the
    // wall then shows this run's drinks only).
    frosttest::StandInHost host(game.dir().path());
    frostcup::LogTap logTap;

    std::vector<Frame> frames;
    const frostcup::ScriptCommand* current = nullptr;
    double lastCpu = threadCpuMs(), lastProcess = processCpuMs(), lastWall = wallMs();
    WorkCounters lastWork = workCounters();
    auto endOfFrame = [&] {
        Frame f;
        f.index = static_cast<int>(frames.size());
        f.scene = sceneLabel();
        f.command = current;
        const double cpu = threadCpuMs(), process = processCpuMs(), wall = wallMs();
        f.cpuMs = cpu - lastCpu;
        f.processMs = process - lastProcess;
        f.wallMs = wall - lastWall;
        f.drawCalls = Director::getInstance()->getRenderer()->getDrawCalls();
        f.work = workCounters() - lastWork;
        frames.push_back(f);
        // What the bookkeeping itself costs is left out of the next frame.
        lastCpu = threadCpuMs();
        lastProcess = processCpuMs();
        lastWall = wallMs();
        lastWork = workCounters();
    };

    frostcup::ScriptGameHooks hooks;
    hooks.placeDesignPoint = [&game](const Vec2& p) { return game.adaptedPoint(p); };
    hooks.setCoins = [](int n) { GameController::getInstance()->setCoinsCount(n); };
    hooks.getCoins = [] { return GameController::getInstance()->getCoinsCount(); };
    hooks.afterFrame = endOfFrame;
    frostcup::ScriptRunner runner(game.headless().view(), hooks, &logTap, game.dir().file("shots"));

    srand48(7);
    game.frame();  // the first frame: the loading scene starts
    endOfFrame();
    for (const frostcup::ScriptCommand& cmd : parsed.commands) {
        if (cmd.op == frostcup::ScriptOp::Shot) continue;  // a shot is the bench's work, not the game's
        current = &cmd;
        const frostcup::ScriptResult r = runner.run({cmd});
        if (r.exitStatus != 0) {
            std::fprintf(stderr, "bench_game_frames: the road broke at %s\n", r.failure.c_str());
            return 1;
        }
    }

    // Per scene, in the order first met.
    std::vector<std::string> order;
    std::map<std::string, std::vector<const Frame*>> byScene;
    for (const Frame& f : frames) {
        auto& list = byScene[f.scene];
        if (list.empty()) order.push_back(f.scene);
        list.push_back(&f);
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("bench_game_frames at %dx%d, LP_NUM_THREADS=%s, %zu frames; main-thread CPU per frame in ms\n", width,
                height, threads ? threads : "?", frames.size());
    // "all med.": the median frame's CPU on all threads (llvmpipe's rasterising
    // included); "all thr.": the worst frame's.
    std::printf("%-30s %7s %7s %7s %7s %9s %9s  %s\n", "scene", "frames", "median", "p95", "worst", "all med.",
                "all thr.", "the worst frame");
    int over = 0;
    for (const std::string& name : order) {
        const auto& list = byScene[name];
        std::vector<double> cpu, all;
        const Frame* worst = list.front();
        for (const Frame* f : list) {
            cpu.push_back(f->cpuMs);
            all.push_back(f->processMs);
            if (f->cpuMs > worst->cpuMs) worst = f;
        }
        std::printf("%-30s %7zu %7.2f %7.2f %7.2f %9.2f %9.2f  #%d %s: %s\n", name.c_str(), list.size(),
                    percentile(cpu, 0.5), percentile(cpu, 0.95), worst->cpuMs, percentile(all, 0.5), worst->processMs,
                    worst->index, commandText(*worst).c_str(), describeWork(*worst).c_str());
    }
    std::printf("\nframes over %.2f ms of main-thread CPU:\n", budget);
    for (const Frame& f : frames) {
        if (f.cpuMs <= budget) continue;
        ++over;
        std::printf("  #%-5d %-24s %6.2f ms (wall %6.2f, all threads %6.2f)  %s: %s\n", f.index, f.scene.c_str(),
                    f.cpuMs, f.wallMs, f.processMs, commandText(f).c_str(), describeWork(f).c_str());
    }
    if (!over) std::printf("  none\n");
    std::vector<const Frame*> slowest;
    for (const Frame& f : frames) slowest.push_back(&f);
    std::sort(slowest.begin(), slowest.end(), [](const Frame* a, const Frame* b) { return a->cpuMs > b->cpuMs; });
    slowest.resize(std::min<size_t>(slowest.size(), static_cast<size_t>(std::max(0, top))));
    if (!slowest.empty()) std::printf("\nthe %zu slowest frames:\n", slowest.size());
    for (const Frame* f : slowest)
        std::printf("  #%-5d %-24s %6.2f ms (wall %6.2f, all threads %6.2f)  %s: %s\n", f->index, f->scene.c_str(),
                    f->cpuMs, f->wallMs, f->processMs, commandText(*f).c_str(), describeWork(*f).c_str());
    for (int line : shownLines) {
        std::printf("\nthe frames of script line %d:\n", line);
        for (const Frame& f : frames)
            if (f.command && f.command->line == line)
                std::printf("  #%-5d %-24s %6.2f ms (wall %6.2f, all threads %6.2f)  %s\n", f.index, f.scene.c_str(),
                            f.cpuMs, f.wallMs, f.processMs, describeWork(f).c_str());
    }
    double worstAll = 0;
    for (const Frame& f : frames) worstAll = std::max(worstAll, f.cpuMs);
    std::printf("\nworst frame of the road: %.2f ms of main-thread CPU; %d frames over %.2f ms\n", worstAll, over,
                budget);
    // For comparing runs only: the process's peak, GL driver included.
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0) std::printf("peak resident memory of the process:%s", line + 6);
        std::fclose(status);
    }
    return 0;
}
