// The persisted key-value store: typed values and defaults, survival across
// close/reopen and across a SIGKILL right after flush(), and recovery from a
// damaged store file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "base/Log.h"
#include "base/StoreSetAside.h"
#include "base/UserDefault.h"
#include "platform/FileUtils.h"
#include "support/FaultyVfs.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::UserDefault;
namespace fs = std::filesystem;

namespace {

// The store in a fresh writable directory; Base is a gtest fixture type.
template <typename Base>
class StoreFixture : public Base {
protected:
    // Both singletons outlive a single test, so they are dropped here before the test gets its own
    // directory. No store is open when SetUp ends: the first call to store() opens it, which
    // leaves a test free to set a path or damage the file beforehand.
    void SetUp() override {
        _dir = _tmp.path();
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(_dir + "/writable");
        UserDefault::destroyInstance();
        UserDefault::setStoreFilePath("");
    }

    // Runs before the fixture's members are destroyed, so the store is closed while its temporary
    // directory still exists.
    void TearDown() override {
        UserDefault::destroyInstance();
        UserDefault::setStoreFilePath("");
        engine::FileUtils::destroyInstance();
    }

    UserDefault* store() { return UserDefault::getInstance(); }
    // This just closes the store. The next store() call opens it again, so log lines about opening
    // appear then and not here.
    void reopen() { UserDefault::destroyInstance(); }
    // Built by hand instead of asking UserDefault, so that it can serve as the expected value for
    // the store's own path.
    std::string storeFile() const { return _dir + "/writable/UserDefault.sqlite"; }

    std::vector<std::string> filesMovedAside() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(_dir + "/writable")) {
            std::string name = e.path().filename().string();
            // rfind with position 0 can match at the very start alone, which makes it a prefix
            // test. The store itself and its -wal file are not counted.
            if (name.rfind("UserDefault.sqlite.corrupt-", 0) == 0) names.push_back(name);
        }
        // Directory order is unspecified, so callers use the count, or the single entry when there
        // is just one.
        return names;
    }

    std::vector<std::string> logs() const { return _log.lines(); }

    // The store's bytes, to show a file was left untouched.
    std::string bytesOf(const std::string& path) const {
        // A directory gives this fixed text instead of bytes, so the case that puts a directory in
        // the store's place can still compare before and after.
        if (!fs::is_regular_file(path)) return "(not a file)";
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A store of a player who has played a while: closed cleanly, so the
    // whole of it is in the main file.
    void writeHealthyStore() {
        // 200 values of 100 bytes are 20,000 bytes, more than four pages of 4096. The damage cases
        // that cut or overwrite the file further in need that many pages to hit.
        for (int i = 0; i < 200; ++i) store()->setStringForKey("key" + std::to_string(i), std::string(100, 'x'));
        store()->setIntegerForKey("coincount", 1234);
        store()->setStringForKey("cup", "11101");
        UserDefault::destroyInstance();  // closing folds the log into the file
    }

    // Counts lines, not occurrences: a line that holds the text twice counts once.
    size_t linesMentioning(const std::string& text) const {
        const std::vector<std::string> all = logs();
        return static_cast<size_t>(std::count_if(
            all.begin(), all.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    // Declared first and so destroyed last, after the log capture has ended.
    frosttest::TempDir _tmp;
    frosttest::LogCapture _log;
    std::string _dir;
};

using UserDefaultTest = StoreFixture<::testing::Test>;

TEST_F(UserDefaultTest, LivesInTheWritableDirectory) {
    EXPECT_EQ(UserDefault::getStoreFilePath(), storeFile());
    store()->setIntegerForKey("coincount", 1);
    // No flush has been called, so the file has to exist from opening the store or setting a
    // value.
    EXPECT_TRUE(fs::exists(storeFile()));
}

TEST_F(UserDefaultTest, AbsentKeysGiveTheDefault) {
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 0);
    EXPECT_EQ(store()->getIntegerForKey("coincount", 42), 42);
    EXPECT_FALSE(store()->getBoolForKey("isMusicOff"));
    EXPECT_TRUE(store()->getBoolForKey("isMusicOff", true));
    EXPECT_EQ(store()->getStringForKey("cup"), "");
    EXPECT_EQ(store()->getStringForKey("cup", "111"), "111");
    EXPECT_FLOAT_EQ(store()->getFloatForKey("f", 2.5f), 2.5f);
    EXPECT_DOUBLE_EQ(store()->getDoubleForKey("d", -1.25), -1.25);
    // "cup" was read twice above with different defaults. It is still absent, so a default is
    // handed back without being stored.
    EXPECT_FALSE(store()->hasKey("cup"));
}

TEST_F(UserDefaultTest, ValuesSurviveCloseAndReopen) {
    // The key holds quotes and SQL text and comes back intact only if it is treated as data, not
    // as part of a statement.
    const std::string awkwardKey = "it's \"quoted\"; DROP TABLE data; --";
    // The explicit length 3 keeps the zero byte: without it the string would end after "a". UTF-8
    // bytes and a line break follow, so the store must keep lengths and not rely on a terminator.
    const std::string binaryText = std::string("a\0b", 3) + "\xE2\x9C\x93 line\nbreak";
    store()->setIntegerForKey("coincount", 1234);
    store()->setIntegerForKey("negative", -7);
    store()->setBoolForKey("isMusicOff", true);
    store()->setStringForKey("cup", "11101");
    store()->setStringForKey("empty", "");
    store()->setStringForKey(awkwardKey, binaryText);
    store()->setFloatForKey("float", 0.1f);
    store()->setDoubleForKey("double", 1.0 / 3.0);
    // The same key is first a number and then text. The last value wins along with its type.
    store()->setIntegerForKey("overwritten", 1);
    store()->setStringForKey("overwritten", "now text");
    store()->setIntegerForKey("deleted", 5);
    store()->deleteValueForKey("deleted");
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 1234) << "visible before any flush";
    store()->flush();

    // The second round shows that reopening and reading left the file as it was.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "after reopening" : "after reopening twice");
        reopen();
        EXPECT_EQ(store()->getIntegerForKey("coincount"), 1234);
        EXPECT_EQ(store()->getIntegerForKey("negative"), -7);
        EXPECT_TRUE(store()->getBoolForKey("isMusicOff"));
        EXPECT_EQ(store()->getStringForKey("cup"), "11101");
        EXPECT_TRUE(store()->hasKey("empty"));
        EXPECT_EQ(store()->getStringForKey("empty", "default"), "") << "a stored empty text is not absent";
        EXPECT_EQ(store()->getStringForKey(awkwardKey), binaryText);
        EXPECT_FLOAT_EQ(store()->getFloatForKey("float"), 0.1f);
        EXPECT_DOUBLE_EQ(store()->getDoubleForKey("double"), 1.0 / 3.0);
        EXPECT_EQ(store()->getStringForKey("overwritten"), "now text");
        EXPECT_FALSE(store()->hasKey("deleted"));
        // A deleted key behaves like one that was never set: the caller's default -1 comes back
        // and not the old 5.
        EXPECT_EQ(store()->getIntegerForKey("deleted", -1), -1);
    }
}

TEST_F(UserDefaultTest, SetStoreFilePathChoosesTheFile) {
    std::string custom = _dir + "/elsewhere/deeper/store.db";
    // SetUp has left no store open, so the path is in place before store() first opens a file.
    UserDefault::setStoreFilePath(custom);
    store()->setStringForKey("k", "v");
    EXPECT_EQ(UserDefault::getStoreFilePath(), custom);
    EXPECT_TRUE(fs::exists(custom)) << "missing folders are created";
    EXPECT_FALSE(fs::exists(storeFile()));
    // Closing the store does not forget the chosen path, which is why the fixture resets it around
    // each test.
    reopen();
    EXPECT_EQ(store()->getStringForKey("k"), "v");
}

// A child sets and flushes values and reports the last flushed one through a
// pipe, then keeps setting values without flushing; the parent kills it with
// SIGKILL the moment the report arrives. The store must hold exactly what
// was flushed (both keys of it: they were committed together), nothing of
// the unflushed tail, and open without complaint.
TEST_F(UserDefaultTest, NothingFlushedIsLostToSigkill) {
    std::string path = _dir + "/kill.sqlite";
    UserDefault::setStoreFilePath(path);
    constexpr int kTrials = 40;
    int previous = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // Vary how many values the child gets through before it is killed.
        const int killAfter = previous + 1 + trial % 7;
        // Trial 0 has a limit of 1, so the child flushes one value. Trial 1 has 1 + 1 + 1 = 3, so
        // the child starts at 2 and flushes 2 and 3. No store is open in the parent at this point:
        // an SQLite connection must not be carried across a fork.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves this branch by _exit or by being killed, so it does not return into
        // gtest or run the fixture's destructors on the parent's directory.
        if (child == 0) {
            close(pipeFds[0]);
            UserDefault* s = UserDefault::getInstance();
            for (int v = s->getIntegerForKey("coincount") + 1;; ++v) {
                s->setIntegerForKey("coincount", v);
                // The length follows from v, so the two keys can be checked against each other: v
                // = 7 gives eight ones, v = 50 gives a single one.
                s->setStringForKey("cup", std::string(static_cast<size_t>(v % 50 + 1), '1'));
                if (!s->flush()) _exit(3);
                if (v >= killAfter) {
                    if (write(pipeFds[1], &v, sizeof v) != sizeof v) _exit(4);
                    // Keep writing unflushed values until the kill lands.
                    for (int extra = v + 1;; ++extra) {
                        s->setIntegerForKey("coincount", extra);
                        // "0" cannot equal any run of ones, so an unflushed write that reached the
                        // file would show in this key as well as in the count.
                        s->setStringForKey("cup", "0");
                    }
                }
            }
        }
        // The parent has to drop its own write end. If the child died early while this end was
        // open, the read below would block for good; with it closed, read returns 0 and the size
        // check fails.
        close(pipeFds[1]);
        int flushed = -1;
        ssize_t got = read(pipeFds[0], &flushed, sizeof flushed);
        kill(child, SIGKILL);
        close(pipeFds[0]);
        int status = 0;
        // Waits until the child is really gone, so its locks on the file are released before the
        // parent opens it. The checks come after this, so a failing one leaves no child behind.
        waitpid(child, &status, 0);
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof flushed)) << "child ended before flushing";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        _log.clear();
        reopen();
        int stored = store()->getIntegerForKey("coincount", -1);
        EXPECT_EQ(stored, flushed);
        EXPECT_EQ(store()->getStringForKey("cup"), std::string(static_cast<size_t>(flushed % 50 + 1), '1'));
        // gtest evaluates the streamed message when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(logs().empty()) << "store reopened with complaints: " << logs().front();
        // The next child continues from the stored value, so its limit has to count from there
        // too.
        previous = stored;
        UserDefault::destroyInstance();  // the next child opens the file itself
    }
    EXPECT_TRUE(filesMovedAside().empty());
}

// Real damage: the file is set aside (never deleted) and a fresh store starts.
struct DamageCase {
    const char* name;
    // Called with the store closed, so it can alter the file directly.
    void (*damage)(const std::string& path);
    const char* says;  // in the log line
};

// gtest finds this by argument lookup and prints the case by name in place of its raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class StoreDamageTest : public StoreFixture<::testing::TestWithParam<DamageCase>> {};

TEST_P(StoreDamageTest, FileIsSetAsideAndAFreshStoreStarts) {
    writeHealthyStore();
    GetParam().damage(storeFile());
    // Taken after the damage and before the store is opened, so the later comparison shows that
    // the file was moved as found, with no repair attempted.
    const std::string damagedBytes = bytesOf(storeFile());

    _log.clear();
    EXPECT_EQ(store()->getIntegerForKey("coincount", -1), -1) << "a fresh store starts empty";
    // An ASSERT, because the lines below index the first entry and must not run on an empty list.
    ASSERT_EQ(logs().size(), 1u);
    EXPECT_NE(logs()[0].find(storeFile()), std::string::npos) << logs()[0];
    EXPECT_NE(logs()[0].find("moved it to"), std::string::npos) << logs()[0];
    EXPECT_NE(logs()[0].find(GetParam().says), std::string::npos) << logs()[0];
    EXPECT_EQ(logs()[0].find('\n'), std::string::npos) << "one line: " << logs()[0];
    ASSERT_EQ(filesMovedAside().size(), 1u);
    EXPECT_EQ(bytesOf(_dir + "/writable/" + filesMovedAside()[0]), damagedBytes) << "kept as it was";

    store()->setIntegerForKey("coincount", 9);
    store()->flush();
    // Cleared before the reopen, so the one line expected below comes from a start that found a
    // sound store and still named the old file.
    _log.clear();
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 9) << "the fresh store persists";
    ASSERT_EQ(logs().size(), 1u) << "every start says where the set-aside file is";
    EXPECT_NE(logs()[0].find(filesMovedAside()[0]), std::string::npos) << logs()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StoreDamageTest,
    ::testing::Values(DamageCase{"NotADatabase",
                                 [](const std::string& p) {
                                     // Opening for output truncates, so nothing of the SQLite file
                                     // remains, not even its header.
                                     std::ofstream(p) << "coincount=500\nthis is no sqlite file\n";
                                 },
                                 "not a database"},
                      DamageCase{"OverwrittenHeader",
                                 [](const std::string& p) {
                                     // Opening for both input and output keeps the contents. The
                                     // 100 bytes written cover exactly SQLite's file header and
                                     // leave the rest as it was.
                                     std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                                     std::string junk(100, '\xA5');
                                     f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
                                 },
                                 "not a database"},
                      DamageCase{"TruncatedInsideTheTable",
                                 [](const std::string& p) { fs::resize_file(p, 4096 + 512); }, "malformed"},
                      DamageCase{"PageScribbledOver",
                                 [](const std::string& p) {
                                     std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                                     // This is the start of the fourth page. The header page stays
                                     // intact, so the file still looks like a database until this
                                     // page is read.
                                     f.seekp(3 * 4096);
                                     std::string junk(64, '\x7F');
                                     f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
                                 },
                                 "malformed"},
                      DamageCase{"PagesNeverUsed",
                                 [](const std::string& p) {
                                     // The header counts two pages more than any tree uses:
                                     // only the integrity check sees it, a line break between pages.
                                     std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                                     unsigned char count[4];
                                     // Byte 28 of an SQLite header holds the database size in
                                     // pages, as four bytes with the highest first.
                                     f.seekg(28);
                                     f.read(reinterpret_cast<char*>(count), 4);
                                     uint32_t pages = (uint32_t(count[0]) << 24) | (uint32_t(count[1]) << 16) |
                                                      (uint32_t(count[2]) << 8) | count[3];
                                     // With 8 pages the bytes 0, 0, 0, 8 become 0, 0, 0, 10, and
                                     // the file grows below to 10 * 4096 = 40,960 bytes.
                                     pages += 2;
                                     for (int i = 0; i < 4; ++i)
                                         count[i] = static_cast<unsigned char>(pages >> (24 - 8 * i));
                                     // A file stream needs a seek between reading and writing,
                                     // besides having to go back to the count.
                                     f.seekp(28);
                                     f.write(reinterpret_cast<const char*>(count), 4);
                                     // Closing writes out the buffered count before the file is
                                     // resized by path.
                                     f.close();
                                     // The length has to agree with the new count, so that the two
                                     // unused pages are the only thing wrong. The expected text
                                     // spans both of their messages, joined on one line.
                                     fs::resize_file(p, uintmax_t(pages) * 4096);
                                 },
                                 "is never used; Page "},
                      DamageCase{"DirectoryInItsPlace",
                                 [](const std::string& p) {
                                     fs::remove(p);
                                     // The nested folder makes the directory non-empty, so it
                                     // could not be cleared away by a plain remove.
                                     fs::create_directories(p + "/inside");
                                 },
                                 "something else is in its place"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(UserDefaultTest, OnlyTheNewestSetAsideStoresAreKept) {
    // If three were kept, rounds 0 to 4 would run and 2, 3 and 4 would remain. Whatever the limit,
    // rounds 0 and 1 are the ones to go, which is why the oldest survivor is "damaged 2".
    for (int round = 0; round < engine::kSetAsideStoresKept + 2; ++round) {
        // The temporary stream truncates the store left by the previous round and is closed at the
        // end of the statement, so the text is on disk before the store opens.
        std::ofstream(storeFile()) << "damaged " << round;
        store()->setIntegerForKey("coincount", round);
        reopen();
    }
    const std::vector<std::string> kept = engine::setAsideStores(storeFile());
    ASSERT_EQ(kept.size(), static_cast<size_t>(engine::kSetAsideStoresKept));
    // setAsideStores lists the oldest first, so back() is the last round's file.
    EXPECT_EQ(bytesOf(kept.back()), "damaged " + std::to_string(engine::kSetAsideStoresKept + 1)) << "newest kept";
    EXPECT_EQ(bytesOf(kept.front()), "damaged 2") << "the two oldest went";
    EXPECT_TRUE(_log.contains("removed the oldest set-aside store"));
}

// Trouble that says nothing about the file: it is left exactly as it was,
// the saved values are played on (when they can still be read) with this
// run's changes in memory, and one line says so.
struct FaultCase {
    frosttest::StoreFault fault;
    // Decides what the first read under the fault gives: the saved 1234, or the caller's default
    // -1.
    bool savedValuesReadable;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << frosttest::faultName(c.fault); }

class StoreFaultTest : public StoreFixture<::testing::TestWithParam<FaultCase>> {
protected:
    // Built before SetUp runs and destroyed after TearDown has closed the store, so it is there
    // for as long as a store can be open.
    frosttest::FaultyVfs _vfs;
};

TEST_P(StoreFaultTest, AtStartUpTheFileIsLeftAloneAndPlayGoesOnFromMemory) {
    writeHealthyStore();
    const std::string before = bytesOf(storeFile());

    // Set while the store is closed, so the fault is already there when the next line opens the
    // file.
    _vfs.setFault(GetParam().fault);
    _log.clear();
    EXPECT_EQ(store()->getIntegerForKey("coincount", -1), GetParam().savedValuesReadable ? 1234 : -1);
    store()->setIntegerForKey("coincount", 99);
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 99) << "coins change while the game runs";
    EXPECT_FALSE(store()->flush()) << "nothing reached the disk";
    EXPECT_TRUE(store()->isKeptInMemory());
    ASSERT_EQ(logs().size(), 1u) << "one line, at start-up";
    EXPECT_NE(logs()[0].find(storeFile()), std::string::npos) << logs()[0];
    EXPECT_NE(logs()[0].find("left as it is"), std::string::npos) << logs()[0];
    // The store is closed while the fault is still on, which gives the 99 held in memory no chance
    // to reach the file on the way out.
    UserDefault::destroyInstance();

    _vfs.setFault(frosttest::StoreFault::None);
    EXPECT_TRUE(filesMovedAside().empty());
    EXPECT_EQ(bytesOf(storeFile()), before) << "the file is untouched";
    _log.clear();
    // 1234 and not 99: the changes made under the fault lasted for that run alone.
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 1234) << "the saves are there once the trouble is gone";
    EXPECT_EQ(store()->getStringForKey("cup"), "11101");
    EXPECT_TRUE(logs().empty()) << logs().front();
}

// The disk failing in the middle of a run (it fills up, or starts to fail).
class StoreFaultDuringPlayTest : public StoreFaultTest {};

TEST_P(StoreFaultDuringPlayTest, TheGameKeepsItsValuesInMemory) {
    store()->setIntegerForKey("coincount", 1234);
    // This makes 1234 the last value the disk accepted, which the final check depends on.
    ASSERT_TRUE(store()->flush());

    _vfs.setFault(GetParam().fault);
    _log.clear();
    // Eleven values are set and flushed under the fault. The results of flush are ignored here
    // because the point is that play goes on and that the repeated failures are logged once.
    for (int coins = 1240; coins <= 1250; ++coins) {
        store()->setIntegerForKey("coincount", coins);
        store()->flush();
    }
    store()->setStringForKey("cup", "111");
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 1250) << "coins change while the game runs";
    EXPECT_EQ(store()->getStringForKey("cup"), "111");
    EXPECT_TRUE(store()->isKeptInMemory());
    EXPECT_EQ(logs().size(), 1u) << "one line for the whole run";
    // As at start-up, the store closes before the fault is lifted, so 1250 cannot be written late.
    UserDefault::destroyInstance();

    _vfs.setFault(frosttest::StoreFault::None);
    EXPECT_TRUE(filesMovedAside().empty());
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 1234) << "the file holds the last value it took";
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreFaultDuringPlayTest,
                         ::testing::Values(FaultCase{frosttest::StoreFault::DiskFull, true},
                                           FaultCase{frosttest::StoreFault::IoError, false}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             // gtest accepts letters, digits and underscores in these names, so
                             // faultName has to keep to them.
                             return frosttest::faultName(info.param.fault);
                         });

INSTANTIATE_TEST_SUITE_P(Kinds, StoreFaultTest,
                         ::testing::Values(FaultCase{frosttest::StoreFault::DiskFull, true},
                                           FaultCase{frosttest::StoreFault::IoError, false},
                                           FaultCase{frosttest::StoreFault::NoPermission, false},
                                           FaultCase{frosttest::StoreFault::ReadOnly, true},
                                           FaultCase{frosttest::StoreFault::OutOfMemory, false}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return frosttest::faultName(info.param.fault);
                         });

// The real thing for two of the kinds above: a read-only file as a player
// (not root) meets it, and a file system that is truly full.
TEST_F(UserDefaultTest, ReadOnlyFileForAPlayerWhoIsNotRoot) {
    // Permission bits do not hold root back, so the test needs a process that has given root up,
    // and only root can change to another user.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    writeHealthyStore();
    const std::string before = bytesOf(storeFile());
    ASSERT_EQ(chmod(storeFile().c_str(), 0444), 0);
    // Both folders are opened to everyone, which leaves the file's own mode as the one obstacle
    // the child meets.
    for (const std::string& d : {_dir, _dir + "/writable"}) ASSERT_EQ(chmod(d.c_str(), 0777), 0);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: once the user id is given up, the process may no longer
        // be allowed to change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        _log.clear();
        // The child is a separate process, so a failed gtest check in it would not reach the
        // parent. Each check sets its own bit in the exit status instead: 12, for example, means
        // that the checks worth 4 and 8 failed.
        int failures = 0;
        failures |= store()->getIntegerForKey("coincount") == 1234 ? 0 : 1;
        store()->setIntegerForKey("coincount", 1300);
        failures |= store()->getIntegerForKey("coincount") == 1300 ? 0 : 2;
        failures |= store()->isKeptInMemory() ? 0 : 4;
        failures |= linesMentioning("read-only") == 1 && logs().size() == 1 ? 0 : 8;
        // _exit runs no destructors, so the store has to be closed by hand.
        UserDefault::destroyInstance();
        _exit(failures);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit status has a meaning only if the child ended by itself and not by a signal, so this
    // comes first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved coins not read, 2: coins did not change, 4: not in memory, "
                                         "8: not one line saying read-only, 10: could not drop root";
    EXPECT_EQ(bytesOf(storeFile()), before);
    EXPECT_TRUE(filesMovedAside().empty());
}

TEST_F(UserDefaultTest, FullFileSystemKeepsTheSaves) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    const std::string disk = _dir + "/disk";
    fs::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount {
        std::string at;
        // Runs on every way out of the test body, a failed ASSERT included, and before the fixture
        // removes its directory. The store is still open at the end of the test, and MNT_DETACH
        // lets the unmount go through while it is in use.
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    UserDefault::setStoreFilePath(disk + "/UserDefault.sqlite");
    store()->setIntegerForKey("coincount", 1234);
    // Closed while there is still room, so the saved value is completely on disk before the space
    // runs out.
    UserDefault::destroyInstance();
    const std::string before = bytesOf(disk + "/UserDefault.sqlite");
    {
        std::ofstream fill(disk + "/fill", std::ios::binary);
        const std::string block(4096, 'x');
        // Writes 4096-byte blocks until one fails, which is how the loop learns that the file
        // system is full. The enclosing braces then close the stream.
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {}
    }

    _log.clear();
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 1234);
    store()->setIntegerForKey("coincount", 1300);
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 1300);
    EXPECT_EQ(linesMentioning("left as it is"), 1u);
    UserDefault::destroyInstance();
    EXPECT_EQ(bytesOf(disk + "/UserDefault.sqlite"), before);
    EXPECT_TRUE(engine::setAsideStores(disk + "/UserDefault.sqlite").empty());

    // Removing the filler gives the space back. The store was closed above, so the next read opens
    // the file afresh and finds 1234, not the 1300 that was held in memory.
    fs::remove(disk + "/fill");
    _log.clear();
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 1234) << "space again: the saves are all there";
    EXPECT_TRUE(logs().empty()) << logs().front();
}

TEST_F(UserDefaultTest, LogStaysSmallOverALongPlay) {
    uintmax_t largest = 0;
    for (int coins = 0; coins < 300; ++coins) {
        store()->setIntegerForKey("coincount", coins);
        store()->setStringForKey("cup", std::string(static_cast<size_t>(coins % 40 + 1), '1'));
        ASSERT_TRUE(store()->flush());
        std::error_code ec;
        // With an error code, file_size does not throw for a missing file but returns the largest
        // uintmax_t. A missing log would therefore break the upper limit below instead of passing
        // unnoticed.
        largest = std::max(largest, fs::file_size(storeFile() + "-wal", ec));
    }
    EXPECT_GT(largest, 0u) << "the store writes through its log";
    // The limit is 262,144 bytes. If each of the 300 flushes added just one 4096-byte page and
    // nothing were folded back, the log would pass 1.2 million bytes, so the loop is long enough
    // to show it.
    EXPECT_LE(largest, 256u * 1024) << "the log is folded back and cut down";
}

TEST_F(UserDefaultTest, StoreLockedByAnotherOwnerIsLeftAlone) {
    store()->setIntegerForKey("coincount", 77);
    // The store must let go of the file first, or the other connection could not take its
    // exclusive lock.
    UserDefault::destroyInstance();
    // Another connection takes the file for itself, as a second copy of the
    // game would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
    // With a write-ahead log, an open write transaction alone still lets others read. The
    // exclusive locking mode is what shuts them out altogether.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    _log.clear();
    EXPECT_EQ(store()->getIntegerForKey("coincount", -1), -1) << "this run works from memory";
    store()->setIntegerForKey("coincount", 5);
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 5);
    ASSERT_FALSE(logs().empty());
    EXPECT_NE(logs()[0].find("locked"), std::string::npos) << logs()[0];
    EXPECT_TRUE(filesMovedAside().empty()) << "a locked store is not damaged";
    // Closed while the file is still locked, so the 5 held in memory cannot end up in it.
    UserDefault::destroyInstance();

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the lock outlasts the COMMIT. Closing the connection is what frees
    // the file for the read below.
    sqlite3_close(other);
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 77) << "the real store kept its value";
}

TEST_F(UserDefaultTest, UnusableLocationFallsBackToMemory) {
    // The store's folder is a file, so neither the store nor a moved-aside
    // copy can be created there.
    std::ofstream(_dir + "/blocker") << "x";
    // A path that runs through a regular file cannot be created by any user, so this works for
    // root as well, where permission bits would not.
    UserDefault::setStoreFilePath(_dir + "/blocker/UserDefault.sqlite");
    store()->setIntegerForKey("coincount", 3);
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 3) << "values still work for this run";
    store()->flush();  // nowhere to write to: must simply return
    EXPECT_FALSE(logs().empty());
    // Looks at the last line because other complaints may come before the one that says the values
    // are kept in memory.
    EXPECT_NE(logs().back().find("memory"), std::string::npos) << logs().back();
}

}  // namespace
