// The SIGKILL durability trial. A child plays the part of the game: it sets
// the coin balance and the unlock text together and flushes the store, and
// writes the drink picture, telling the parent through a pipe what it is
// about to write and what was acknowledged. The parent kills it with SIGKILL
// at a random moment, then checks what a restart finds:
//   - the store passes SQLite's integrity check;
//   - the balance is the last acknowledged one or the one in flight, and the
//     unlock text belongs to the same write;
//   - the store reopens without a single log line (nothing set aside, not
//     played from memory), and the unfinished picture files are swept;
//   - the picture decodes whole, every pixel the value of one acknowledged
//     (or in-flight) write.
// Usage: kill_trial [--trials N] [--seed S] [--max-delay-ms M] [--dir DIR]
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/UserDefault.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"

using engine::FileUtils;
using engine::UserDefault;
namespace fs = std::filesystem;

namespace {

constexpr int kPictureSide = 48;

// One pipe message: what the child is about to write, or what it finished.
struct Message {
    char kind;  // 'S' store write begins, 'A' store write acknowledged, 'P' picture begins, 'Q' picture written
    int value;
};

std::string unlockText(int v) { return std::string(static_cast<size_t>(v % 37 + 1), '1') + std::to_string(v); }

void pixelOf(int v, uint8_t* p) {
    p[0] = static_cast<uint8_t>(v & 0xff);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xff);
    p[2] = static_cast<uint8_t>((v >> 16) & 0xff);
    p[3] = 255;
}

void send(int fd, char kind, int value) {
    Message m{kind, value};
    if (write(fd, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) _exit(3);
}

void setUpFiles(const std::string& dir) {
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setWritablePath(dir + "/writable");
    UserDefault::setStoreFilePath(dir + "/UserDefault.sqlite");
}

[[noreturn]] void playUntilKilled(const std::string& dir, int fd) {
    setUpFiles(dir);
    UserDefault* store = UserDefault::getInstance();
    const std::string picture = FileUtils::getInstance()->getWritablePath() + "MyJuice.png";
    std::vector<uint8_t> pixels(kPictureSide * kPictureSide * 4);
    for (int v = store->getIntegerForKey("coincount") + 1;; ++v) {
        send(fd, 'S', v);
        store->setIntegerForKey("coincount", v);
        store->setStringForKey("cup", unlockText(v));
        if (!store->flush()) _exit(4);
        send(fd, 'A', v);

        send(fd, 'P', v);
        for (size_t i = 0; i < pixels.size(); i += 4) pixelOf(v, &pixels[i]);
        engine::Image image;
        if (!image.initWithRawData(pixels.data(), pixels.size(), kPictureSide, kPictureSide, 8, false) ||
            !image.saveToFile(picture, false))
            _exit(5);
        send(fd, 'Q', v);
    }
}

// What a trial heard from the child before the kill.
struct Heard {
    int lastSet = -1, lastAck = -1, lastPictureBegun = -1, lastPictureDone = -1;
};

Heard drain(int fd) {
    Heard h;
    Message m;
    while (read(fd, &m, sizeof m) == static_cast<ssize_t>(sizeof m)) {
        if (m.kind == 'S') h.lastSet = m.value;
        if (m.kind == 'A') h.lastAck = m.value;
        if (m.kind == 'P') h.lastPictureBegun = m.value;
        if (m.kind == 'Q') h.lastPictureDone = m.value;
    }
    return h;
}

std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        result = "cannot run the check";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return result;
}

// Decodes the picture; its value, or -1 (with `why`) if it is not whole.
int pictureValue(const std::string& path, std::string* why) {
    engine::Image image;
    if (!image.initWithImageFile(path)) return *why = "does not decode", -1;
    if (image.getWidth() != kPictureSide || image.getHeight() != kPictureSide) return *why = "wrong size", -1;
    const uint8_t* p = image.getData();
    const int v = p[0] | (p[1] << 8) | (p[2] << 16);
    uint8_t want[4];
    pixelOf(v, want);
    for (size_t i = 0; i < static_cast<size_t>(kPictureSide * kPictureSide); ++i)
        if (std::memcmp(p + 4 * i, want, 3) != 0) return *why = "pixels of two writes", -1;
    return v;
}

bool oneOf(int v, int a, int b) { return v == a || v == b; }

}  // namespace

int main(int argc, char** argv) {
    int trials = 200;
    unsigned seed = static_cast<unsigned>(std::random_device{}());
    int maxDelayMs = 30;
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--trials") trials = std::atoi(argv[i + 1]);
        else if (opt == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (opt == "--max-delay-ms") maxDelayMs = std::atoi(argv[i + 1]);
        else if (opt == "--dir") dir = argv[i + 1];
    }
    bool ownDir = dir.empty();
    if (ownDir) {
        std::string pattern = (fs::temp_directory_path() / "kill-trial-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return std::perror("mkdtemp"), 2;
        dir = pattern;
    }
    std::printf("kill trial: %d trials, seed %u, kills within %d ms, in %s\n", trials, seed, maxDelayMs, dir.c_str());
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, maxDelayMs * 1000);

    // Log lines while the store reopens mean it was not a clean restart.
    std::vector<std::string> lines;
    engine::setLogSink([&lines](engine::LogLevel, const std::string& tag, const std::string& line) {
        lines.push_back(tag + ": " + line);
    });

    int previousValue = 0, previousPicture = -1, failures = 0, inFlightSeen = 0, tmpRemoved = 0;
    long writesAcknowledged = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int trial = 1; trial <= trials && failures == 0; ++trial) {
        int fds[2];
        if (pipe(fds) != 0) return std::perror("pipe"), 2;
        UserDefault::destroyInstance();
        const pid_t child = fork();
        if (child < 0) return std::perror("fork"), 2;
        if (child == 0) {
            close(fds[0]);
            playUntilKilled(dir, fds[1]);
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const Heard heard = drain(fds[0]);
        close(fds[0]);
        auto fail = [&](const std::string& what) {
            std::printf("trial %d (seed %u): %s\n", trial, seed, what.c_str());
            ++failures;
        };
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            fail("the child ended by itself (status " + std::to_string(status) + ")");
            break;
        }

        const std::string integrity =
            fs::exists(dir + "/UserDefault.sqlite") ? integrityOf(dir + "/UserDefault.sqlite") : std::string("ok");
        if (integrity != "ok") fail("integrity check: " + integrity);

        lines.clear();
        setUpFiles(dir);
        tmpRemoved += FileUtils::getInstance()->removeInterruptedWrites(dir + "/writable");
        UserDefault* store = UserDefault::getInstance();
        const int coins = store->getIntegerForKey("coincount");
        const std::string cup = store->getStringForKey("cup");
        const int acknowledged = heard.lastAck >= 0 ? heard.lastAck : previousValue;
        const int inFlight = heard.lastSet > heard.lastAck ? heard.lastSet : acknowledged;
        if (!oneOf(coins, acknowledged, inFlight))
            fail("coins " + std::to_string(coins) + ", acknowledged " + std::to_string(acknowledged) + ", in flight " +
                 std::to_string(inFlight));
        if (coins > 0 && cup != unlockText(coins))
            fail("unlock text \"" + cup + "\" is not that of " + std::to_string(coins));
        if (coins != acknowledged) ++inFlightSeen;
        if (!store->hasKey("coincount") && coins != 0) fail("coins lost");
        if (store->isKeptInMemory() || !lines.empty())
            fail("no clean restart: " + (lines.empty() ? std::string("store in memory") : lines.front()));
        writesAcknowledged += heard.lastAck >= 0 ? heard.lastAck - previousValue : 0;
        previousValue = coins;

        const std::string picture = dir + "/writable/MyJuice.png";
        const int pictureAck = heard.lastPictureDone >= 0 ? heard.lastPictureDone : previousPicture;
        const int pictureInFlight =
            heard.lastPictureBegun > heard.lastPictureDone ? heard.lastPictureBegun : pictureAck;
        if (fs::exists(picture)) {
            std::string why;
            const int shown = pictureValue(picture, &why);
            if (shown < 0) fail("picture not whole: " + why);
            else if (!oneOf(shown, pictureAck, pictureInFlight))
                fail("picture of write " + std::to_string(shown) + ", acknowledged " + std::to_string(pictureAck));
            previousPicture = shown;
        } else if (pictureAck >= 0) {
            fail("acknowledged picture " + std::to_string(pictureAck) + " is gone");
        }
        for (const auto& e : fs::directory_iterator(dir + "/writable"))
            if (e.path().extension() == ".tmp") fail("unfinished picture left after start-up: " + e.path().string());
    }
    UserDefault::destroyInstance();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "kill trial: %s after %d trials in %.1f s: %ld acknowledged writes, %d kills caught a write in "
        "flight, %d unfinished picture files swept\n",
        failures ? "FAILED" : "passed", trials, seconds, writesAcknowledged, inFlightSeen, tmpRemoved);
    if (ownDir && !failures) fs::remove_all(dir);
    return failures ? 1 : 0;
}
