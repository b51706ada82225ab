// Sprite throughput against the peer engine (LÖVE 11.4, `scripts/install-deps
// --peers`): N rotated 64x64 alpha sprites of one texture on a 640x960 frame,
// 300 frames after a warm-up, on two back-ends:
//   offscreen  ours: the headless EGL view; the peer: SDL's offscreen driver
//   window     both in an SDL window under Xvfb (started here when no DISPLAY)
// Each run is a fresh process, both sides with the same number of llvmpipe
// rasteriser threads (LP_NUM_THREADS; --threads, default one per core: the
// headless view otherwise draws on one thread, see GLViewHeadless; 0 draws
// everything on the calling thread). Printed per frame: wall time, the main
// thread's CPU time, the whole process's CPU time (rasteriser threads
// included), and the ratios peer/ours (above 1: ours is ahead). Then the
// sprites that fit in a 60 Hz frame (a line through the two largest counts)
// and the main thread's submit cost per sprite with 1-pixel sprites, where
// filling costs nothing.
//
//   bench_sprite_throughput [--backends=offscreen,window] [--counts=500,2000,8000] [--frames=300] [--threads=N]
//                           [--repeats=3]   (runs per side and figure, alternating; the median run counts)
//   bench_sprite_throughput --child=ours|peer --backend=B --count=N --frames=F --side=S
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "platform/GLViewSDL.h"

using namespace engine;

namespace {

struct Figures {
    double wallMs = 0, mainCpuMs = 0, cpuMs = 0;
    unsigned drawCalls = 0;
    bool ok = false;
};

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Texture2D* spriteTexture() {
    // The peer's picture: red and green ramps, blue 0.6, a round soft alpha.
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = (static_cast<float>(x) - 31.5f) / 32, dy = (static_cast<float>(y) - 31.5f) / 32;
            const float a = std::max(0.0f, 1 - (dx * dx + dy * dy));
            uint8_t* p = &px[static_cast<size_t>(y * 64 + x) * 4];
            p[0] = static_cast<uint8_t>(std::lround(x * 255.0 / 63));
            p[1] = static_cast<uint8_t>(std::lround(y * 255.0 / 63));
            p[2] = 153;
            p[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    RefPtr<Image> img(new Image());
    img->release();
    img->initWithRawData(px.data(), px.size(), 64, 64);
    return Director::getInstance()->getTextureCache()->addImage(img.get(), "bench-sprite");
}

int runOurs(const std::string& backend, int n, int frames, float side) {
    GLView* view = nullptr;
    if (backend == "window") {
        auto* v = GLViewSDL::create("sprites", 640, 960, false, false);
        if (!v) return 2;
        SDL_GL_SetSwapInterval(0);
        view = v;
    } else {
        view = GLViewHeadless::create("sprites", 640, 960);
        if (!view) return 2;
    }
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::NO_BORDER);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    director->setClearColor(Color4F(0.1f, 0.2f, 0.3f, 1));
    Texture2D* tex = spriteTexture();
    Scene* scene = Scene::create();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < n; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        // y runs down in the peer; the same rows counted from the top.
        s->setPosition(static_cast<float>((i * 37) % 640), 960 - static_cast<float>((i * 53) % 960));
        s->setScale(side / 64);
        scene->addChild(s);
        sprites.push_back(s);
    }
    director->runWithScene(scene);
    auto frame = [&](int f) {
        view->pollEvents();
        for (size_t i = 0; i < sprites.size(); ++i)
            sprites[i]->setRotation(static_cast<float>((f + static_cast<int>(i)) % 360));
        director->mainLoop(1.0f / 60);
    };
    for (int f = 1; f <= 30; ++f) frame(f);
    const double t0 = seconds(CLOCK_MONOTONIC), c0 = seconds(CLOCK_THREAD_CPUTIME_ID),
                 p0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int f = 1; f <= frames; ++f) frame(f);
    const double t1 = seconds(CLOCK_MONOTONIC), c1 = seconds(CLOCK_THREAD_CPUTIME_ID),
                 p1 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    std::printf("ours sprites=%d frames=%d wall_ms=%.4f main_cpu_ms=%.4f cpu_ms=%.4f draw_calls=%u\n", n, frames,
                (t1 - t0) * 1000 / frames, (c1 - c0) * 1000 / frames, (p1 - p0) * 1000 / frames,
                director->getRenderer()->getDrawCalls());
    std::fflush(stdout);
    Director::destroyInstance();
    return 0;
}

Figures parse(const std::string& out, const char* who) {
    Figures f;
    const size_t at = out.find(std::string(who) + " sprites=");
    if (at == std::string::npos) return f;
    const char* line = out.c_str() + at;
    int n = 0, frames = 0;
    f.ok = std::sscanf(line, "%*s sprites=%d frames=%d wall_ms=%lf main_cpu_ms=%lf cpu_ms=%lf draw_calls=%u", &n,
                       &frames, &f.wallMs, &f.mainCpuMs, &f.cpuMs, &f.drawCalls) == 6;
    return f;
}

std::string capture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
    pclose(p);
    return out;
}

std::string self;
int threads = -1;  // one per core
int repeats = 3;

Figures measure(const std::string& who, const std::string& backend, int n, int frames, int side) {
    std::string env = "LP_NUM_THREADS=" + std::to_string(threads) + " ", command;
    if (backend == "offscreen" && who == "peer") env += "SDL_VIDEODRIVER=offscreen ";
    if (who == "ours")
        command = self + " --child=ours --backend=" + backend + " --count=" + std::to_string(n) +
                  " --frames=" + std::to_string(frames) + " --side=" + std::to_string(side);
    else
        command = "love " FROSTCUP_PEERS_DIR "/sprites " + std::to_string(n) + " " + std::to_string(frames) + " " +
                  std::to_string(side);
    // Without a display each window run gets an X server of its own (one
    // that picks a free display itself: other jobs may start X servers too).
    if (backend == "window" && !std::getenv("DISPLAY")) command = "bash " FROSTCUP_OWN_X_SERVER " " + command;
    return parse(capture(env + command + " 2>/dev/null"), who.c_str());
}

// Runs ours and the peer in turn `repeats` times and keeps each side's
// median run (by wall time): on a shared machine a single pair of runs can
// land on either side of another job's burst.
std::pair<Figures, Figures> measurePair(const std::string& backend, int n, int frames, int side) {
    std::vector<Figures> ours, peer;
    for (int r = 0; r < repeats; ++r) {
        Figures o = measure("ours", backend, n, frames, side), p = measure("peer", backend, n, frames, side);
        if (o.ok) ours.push_back(o);
        if (p.ok) peer.push_back(p);
    }
    auto median = [](std::vector<Figures>& runs) {
        if (runs.empty()) return Figures{};
        std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.wallMs < b.wallMs; });
        return runs[runs.size() / 2];
    };
    return {median(ours), median(peer)};
}

std::vector<int> intList(const std::string& s) {
    std::vector<int> v;
    for (const char* p = s.c_str(); *p;) {
        v.push_back(std::atoi(p));
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
    return v;
}

std::vector<std::string> wordList(const std::string& s) {
    std::vector<std::string> v;
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        v.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return v;
}

// Sprites that fit in 1/60 s on the line through the two largest counts.
double spritesPer60Hz(const std::vector<int>& counts, const std::vector<double>& ms) {
    if (counts.size() < 2) return 0;
    const size_t a = counts.size() - 2, b = counts.size() - 1;
    const double slope = (ms[b] - ms[a]) / (counts[b] - counts[a]);
    if (slope <= 0) return 0;
    return counts[b] + (1000.0 / 60 - ms[b]) / slope;
}

}  // namespace

int main(int argc, char** argv) {
    self = argv[0];
    std::string child, backend = "offscreen";
    std::string backends = "offscreen,window", counts = "500,2000,8000";
    int count = 2000, frames = 300, side = 64;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* key) { return a.rfind(key, 0) == 0 ? a.substr(std::strlen(key)) : std::string(); };
        if (a.rfind("--child=", 0) == 0) child = value("--child=");
        else if (a.rfind("--backend=", 0) == 0) backend = value("--backend=");
        else if (a.rfind("--backends=", 0) == 0) backends = value("--backends=");
        else if (a.rfind("--counts=", 0) == 0) counts = value("--counts=");
        else if (a.rfind("--count=", 0) == 0) count = std::atoi(value("--count=").c_str());
        else if (a.rfind("--frames=", 0) == 0) frames = std::atoi(value("--frames=").c_str());
        else if (a.rfind("--side=", 0) == 0) side = std::atoi(value("--side=").c_str());
        else if (a.rfind("--threads=", 0) == 0) threads = std::atoi(value("--threads=").c_str());
        else if (a.rfind("--repeats=", 0) == 0) repeats = std::max(1, std::atoi(value("--repeats=").c_str()));
    }
    if (child == "ours") return runOurs(backend, count, frames, static_cast<float>(side));

    if (capture("command -v love").empty()) {
        std::printf("the peer engine is not installed: scripts/install-deps --peers\n");
        return 0;
    }
    double load[3] = {};
    if (threads < 0) threads = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    if (getloadavg(load, 3) > 0)
        std::printf("machine load %.1f %.1f %.1f on %ld cores; %d llvmpipe threads each side; median of %d runs each\n",
                    load[0], load[1], load[2], sysconf(_SC_NPROCESSORS_ONLN), threads, repeats);
    std::printf("%-9s %6s | %9s %9s %5s | %9s %9s %5s | %9s %9s %9s | %5s %5s\n", "back-end", "N", "ours ms", "peer ms",
                "ratio", "ours cpu", "peer cpu", "ratio", "ours main", "peer main", "ratio", "calls", "peer");
    const std::vector<int> ns = intList(counts);
    for (const std::string& b : wordList(backends)) {
        std::vector<double> oursMs, peerMs;
        for (int n : ns) {
            auto [o, p] = measurePair(b, n, frames, 64);
            if (!o.ok || !p.ok) {
                std::printf("%-9s %6d | run failed (%s)\n", b.c_str(), n, o.ok ? "peer" : "ours");
                continue;
            }
            oursMs.push_back(o.wallMs);
            peerMs.push_back(p.wallMs);
            std::printf("%-9s %6d | %9.2f %9.2f %5.2f | %9.2f %9.2f %5.2f | %9.3f %9.3f %9.2f | %5u %5u\n", b.c_str(),
                        n, o.wallMs, p.wallMs, p.wallMs / o.wallMs, o.cpuMs, p.cpuMs, p.cpuMs / o.cpuMs, o.mainCpuMs,
                        p.mainCpuMs, p.mainCpuMs / o.mainCpuMs, o.drawCalls, p.drawCalls);
        }
        if (oursMs.size() == ns.size()) {
            const double o = spritesPer60Hz(ns, oursMs), p = spritesPer60Hz(ns, peerMs);
            std::printf("%-9s sprites per 60 Hz frame: ours %.0f, peer %.0f, ratio %.2f\n", b.c_str(), o, p,
                        p > 0 ? o / p : 0.0);
        }
        // Submit cost: 1-pixel sprites, so the main thread's work is the figure.
        const int tiny = 8000;
        auto [o, p] = measurePair(b, tiny, frames, 1);
        if (o.ok && p.ok)
            std::printf("%-9s main-thread submit per sprite (%d tiny): ours %.0f ns, peer %.0f ns, ratio %.2f\n",
                        b.c_str(), tiny, o.mainCpuMs * 1e6 / tiny, p.mainCpuMs * 1e6 / tiny, p.mainCpuMs / o.mainCpuMs);
    }
    if (getloadavg(load, 3) > 0) std::printf("machine load at the end %.1f %.1f %.1f\n", load[0], load[1], load[2]);
    return 0;
}
