// What a durable save costs. The game saves a handful of small values (coins,
// the sound switch, unlock texts) and flushes after each change, so the
// figure that matters is one set + flush. Next to the store:
//  - the same write committed with synchronous=FULL (an fsync per set, the
//    other SQLite design we could have picked), and
//  - a plain file holding every value, rewritten whole through a temporary
//    file + fsync + rename (with and without syncing the folder, which a
//    rename needs to be durable).
// Files go to $FROSTCUP_BENCH_DIR or the system temporary folder; on tmpfs
// fsync costs nothing and the figures say little, so a warning is printed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "base/Log.h"
#include "base/UserDefault.h"
#include "platform/FileUtils.h"

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

constexpr long kTmpfsMagic = 0x01021994;

std::string benchDir() {
    static std::string dir = [] {
        const char* base = std::getenv("FROSTCUP_BENCH_DIR");
        std::string tmpl = (base ? std::string(base) : fs::temp_directory_path().string()) + "/frostcup-bench-XXXXXX";
        if (!mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        struct statfs st;
        if (statfs(tmpl.c_str(), &st) == 0 && st.f_type == kTmpfsMagic)
            std::fprintf(stderr, "warning: %s is on tmpfs; fsync is free there\n", tmpl.c_str());
        return tmpl;
    }();
    return dir;
}

// The values the game keeps, roughly at their real sizes.
std::map<std::string, std::string> gameValues() {
    return {{"coincount", "120"},
            {"isMusicOff", "0"},
            {"cup", std::string(12, '1')},
            {"lid", std::string(12, '1')},
            {"flavor", std::string(8, '1')},
            {"sprinkles", std::string(12, '1')},
            {"fruits", std::string(12, '1')},
            {"sticker", std::string(20, '1')},
            {"straw", std::string(10, '1')},
            {"scenes", std::string(8, '1')}};
}

UserDefault* freshStore(const std::string& name) {
    UserDefault::destroyInstance();
    std::string path = benchDir() + "/" + name;
    std::remove(path.c_str());
    UserDefault::setStoreFilePath(path);
    UserDefault* store = UserDefault::getInstance();
    for (const auto& [k, v] : gameValues()) store->setStringForKey(k, v);
    store->setIntegerForKey("coincount", 120);
    store->flush();
    return store;
}

void BM_StoreSetInteger(benchmark::State& state) {
    UserDefault* store = freshStore("set.sqlite");
    int coins = 0;
    for (auto _ : state) store->setIntegerForKey("coincount", ++coins);
    UserDefault::destroyInstance();
}
BENCHMARK(BM_StoreSetInteger)->UseRealTime();

// setCoinsCount: one value written, then flushed.
void BM_StoreSetAndFlush(benchmark::State& state) {
    UserDefault* store = freshStore("flush.sqlite");
    int coins = 0;
    for (auto _ : state) {
        store->setIntegerForKey("coincount", ++coins);
        store->flush();
    }
    UserDefault::destroyInstance();
}
BENCHMARK(BM_StoreSetAndFlush)->UseRealTime();

// An unlock: the text and the coins written, one flush for both.
void BM_StoreTwoSetsAndFlush(benchmark::State& state) {
    UserDefault* store = freshStore("unlock.sqlite");
    int coins = 0;
    for (auto _ : state) {
        store->setIntegerForKey("coincount", ++coins);
        store->setStringForKey("sticker", coins % 2 ? std::string(20, '1') : std::string(19, '1') + "0");
        store->flush();
    }
    UserDefault::destroyInstance();
}
BENCHMARK(BM_StoreTwoSetsAndFlush)->UseRealTime();

void BM_StoreFlushNothingPending(benchmark::State& state) {
    UserDefault* store = freshStore("idle.sqlite");
    for (auto _ : state) store->flush();
    UserDefault::destroyInstance();
}
BENCHMARK(BM_StoreFlushNothingPending)->UseRealTime();

void BM_StoreReadInteger(benchmark::State& state) {
    UserDefault* store = freshStore("read.sqlite");
    for (auto _ : state) benchmark::DoNotOptimize(store->getIntegerForKey("coincount"));
    UserDefault::destroyInstance();
}
BENCHMARK(BM_StoreReadInteger);

void BM_StoreReadString(benchmark::State& state) {
    UserDefault* store = freshStore("reads.sqlite");
    for (auto _ : state) benchmark::DoNotOptimize(store->getStringForKey("sticker"));
    UserDefault::destroyInstance();
}
BENCHMARK(BM_StoreReadString);

// Opening the store at start-up (includes the integrity check).
void BM_StoreOpen(benchmark::State& state) {
    freshStore("open.sqlite");
    for (auto _ : state) {
        UserDefault::destroyInstance();
        benchmark::DoNotOptimize(UserDefault::getInstance()->getIntegerForKey("coincount"));
    }
    UserDefault::destroyInstance();
}
BENCHMARK(BM_StoreOpen)->UseRealTime();

// The alternative SQLite set-up: every set its own fully synced commit.
void BM_SqliteFullSyncCommit(benchmark::State& state) {
    std::string path = benchDir() + "/fullsync.sqlite";
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO data(key, value) VALUES('coincount', ?1)", -1, &upsert, nullptr);
    int coins = 0;
    for (auto _ : state) {
        sqlite3_bind_int(upsert, 1, ++coins);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteFullSyncCommit)->UseRealTime();

std::string serialise(const std::map<std::string, std::string>& values) {
    std::string text;
    for (const auto& [k, v] : values) text += k + "=" + v + "\n";
    return text;
}

bool rewriteFile(const std::string& path, const std::string& text, bool syncFolder) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (ok && syncFolder) {
        int dir = ::open(benchDir().c_str(), O_RDONLY | O_DIRECTORY);
        ok = dir >= 0 && ::fsync(dir) == 0;
        if (dir >= 0) ::close(dir);
    }
    return ok;
}

void plainFileRewrite(benchmark::State& state, bool syncFolder) {
    std::string path = benchDir() + (syncFolder ? "/plain-dirsync.txt" : "/plain.txt");
    auto values = gameValues();
    int coins = 0;
    for (auto _ : state) {
        values["coincount"] = std::to_string(++coins);
        if (!rewriteFile(path, serialise(values), syncFolder)) {
            state.SkipWithError("cannot write the file");
            break;
        }
    }
}
void BM_PlainFileRewrite(benchmark::State& state) { plainFileRewrite(state, false); }
void BM_PlainFileRewriteSyncFolder(benchmark::State& state) { plainFileRewrite(state, true); }
BENCHMARK(BM_PlainFileRewrite)->UseRealTime();
BENCHMARK(BM_PlainFileRewriteSyncFolder)->UseRealTime();

// A plain file is read once at start-up and parsed; afterwards reads are map
// look-ups. This is the start-up read.
void BM_PlainFileReadAndParse(benchmark::State& state) {
    std::string path = benchDir() + "/plain-read.txt";
    rewriteFile(path, serialise(gameValues()), false);
    for (auto _ : state) {
        std::map<std::string, std::string> values;
        std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            size_t eq = text.find('=', start);
            if (eq < end) values[text.substr(start, eq - start)] = text.substr(eq + 1, end - eq - 1);
            start = end + 1;
        }
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_PlainFileReadAndParse);

}  // namespace

int main(int argc, char** argv) {
    engine::setLogSink([](engine::LogLevel level, const std::string& tag, const std::string& line) {
        if (level >= engine::LogLevel::Warning) std::fprintf(stderr, "[%s] %s\n", tag.c_str(), line.c_str());
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    UserDefault::setStoreFilePath("");
    std::error_code ec;
    fs::remove_all(benchDir(), ec);
    return 0;
}
