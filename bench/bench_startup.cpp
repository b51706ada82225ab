// Start-up to the first presented frame, ours against the peer engine
// (LÖVE 11.4 hello world, bench/peers/startup), each a fresh process:
//   window          an SDL window at 640x960 on an Xvfb display started here
//                   (ours: frostcup until it logs "first frame presented"),
//                   the game's first start ever (a new data folder each run)
//   window, again   the same on a data folder an earlier run made (the
//                   usual start: the store exists)
//   window, sound   a first start with a sound card: ALSA's null device as
//                   the default output (this machine has none), which both
//                   open and play into
//   offscreen       ours: frostcup --headless playing a one-frame script (until
//                   its summary line); the peer on SDL's offscreen driver
// Without the sound card both open their audio and fail. Seven runs each,
// alternating; the median and the fastest are printed.
//
//   bench_startup [--runs=N] [--game=PATH]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs argv with extra environment entries; returns the milliseconds until a
// line containing `marker` appears on its output (stdout and stderr), or
// until it exits when marker is empty. -1 when it never appears.
double timeTo(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& marker) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    for (const auto& e : env) envStrings.push_back(e);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    double ms = -1;
    std::string pending;
    char buf[4096];
    while (true) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) break;
        const ssize_t got = read(fds[0], buf, sizeof buf);
        if (got <= 0) break;
        pending.append(buf, static_cast<size_t>(got));
        if (!marker.empty() && pending.find(marker) != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    if (!marker.empty()) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (marker.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    close(fds[0]);
    return ms;
}

struct Stats {
    double median = -1, fastest = -1;
};
Stats stats(std::vector<double> v) {
    v.erase(std::remove(v.begin(), v.end(), -1.0), v.end());
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front()};
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::string game = FROSTCUP_BUILD_DIR "/desktop/frostcup";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
        if (std::strncmp(argv[i], "--game=", 7) == 0) game = argv[i] + 7;
    }
    const bool havePeer = std::system("command -v love >/dev/null 2>&1") == 0;
    namespace fs = std::filesystem;
    const fs::path tmp = fs::temp_directory_path() / ("frostcup-startup-" + std::to_string(getpid()));
    fs::create_directories(tmp);
    {
        FILE* f = std::fopen((tmp / "one-frame.script").c_str(), "w");
        if (f) {
            std::fputs("wait 0.016\nquit\n", f);
            std::fclose(f);
        }
    }

    // One X server for every window run, so its own start is not counted.
    const std::string display = ":" + std::to_string(90 + getpid() % 100);
    pid_t xvfb = 0;
    {
        std::vector<std::string> a = {"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> av;
        for (auto& s : a) av.push_back(s.data());
        av.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnp(&xvfb, "Xvfb", &actions, nullptr, av.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        usleep(700 * 1000);
    }
    const std::string dispEnv = "DISPLAY=" + display;

    double load[3] = {};
    if (getloadavg(load, 3) > 0)
        std::printf("machine load %.1f %.1f %.1f on %ld cores\n", load[0], load[1], load[2],
                    sysconf(_SC_NPROCESSORS_ONLN));
    // ALSA's null device as the default sound card, on top of the system's configuration.
    const fs::path alsaConf = tmp / "asound-null.conf";
    {
        FILE* f = std::fopen(alsaConf.c_str(), "w");
        if (f) {
            std::fputs("</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n", f);
            std::fclose(f);
        }
    }
    const std::string soundCard = "ALSA_CONFIG_PATH=" + alsaConf.string();
    const std::string again = (tmp / "again").string();
    timeTo({game, "--size", "640x960", "--data-dir", again}, {dispEnv}, "first frame presented");  // makes its store

    std::vector<double> oursWin, peerWin, oursAgain, peerAgain, oursSound, peerSound, oursOff, peerOff;
    const std::string peerDir = FROSTCUP_PEERS_DIR "/startup";
    for (int r = 0; r < runs; ++r) {
        const std::string data = (tmp / ("data" + std::to_string(r))).string();
        oursWin.push_back(
            timeTo({game, "--size", "640x960", "--data-dir", data + "w"}, {dispEnv}, "first frame presented"));
        if (havePeer) peerWin.push_back(timeTo({"love", peerDir}, {dispEnv}, "first frame presented"));
        oursAgain.push_back(
            timeTo({game, "--size", "640x960", "--data-dir", again}, {dispEnv}, "first frame presented"));
        if (havePeer) peerAgain.push_back(timeTo({"love", peerDir}, {dispEnv}, "first frame presented"));
        oursSound.push_back(timeTo({game, "--size", "640x960", "--data-dir", data + "s"}, {dispEnv, soundCard},
                                   "first frame presented"));
        if (havePeer) peerSound.push_back(timeTo({"love", peerDir}, {dispEnv, soundCard}, "first frame presented"));
        oursOff.push_back(
            timeTo({game, "--headless", "--script", (tmp / "one-frame.script").string(), "--data-dir", data + "h"},
                   {"DISPLAY="}, "script: "));
        if (havePeer)
            peerOff.push_back(
                timeTo({"love", peerDir}, {"SDL_VIDEODRIVER=offscreen", "DISPLAY="}, "first frame presented"));
    }
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    fs::remove_all(tmp);

    if (getloadavg(load, 3) > 0) std::printf("machine load at the end %.1f %.1f %.1f\n", load[0], load[1], load[2]);
    std::printf("first frame, ms (median / fastest of %d)\n", runs);
    std::printf("%-14s %18s %18s %8s\n", "back-end", "ours", "peer", "ratio");
    auto row = [&](const char* name, const std::vector<double>& o, const std::vector<double>& p) {
        const Stats so = stats(o), sp = stats(p);
        std::printf("%-14s %8.0f / %7.0f %8.0f / %7.0f %8.2f\n", name, so.median, so.fastest, sp.median, sp.fastest,
                    so.median > 0 && sp.median > 0 ? sp.median / so.median : 0.0);
    };
    row("window", oursWin, peerWin);
    row("window, again", oursAgain, peerAgain);
    row("window, sound", oursSound, peerSound);
    row("offscreen", oursOff, peerOff);
    if (!havePeer) std::printf("the peer engine is not installed: scripts/install-deps --peers\n");
    return 0;
}
