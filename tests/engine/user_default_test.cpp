// The persisted key-value store: typed values and defaults, survival across
// close/reopen and across a SIGKILL right after flush(), and recovery from a
// damaged store file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "base/Log.h"
#include "base/UserDefault.h"
#include "platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::UserDefault;
namespace fs = std::filesystem;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _tmp.path();
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(_dir + "/writable");
        UserDefault::destroyInstance();
        UserDefault::setStoreFilePath("");
    }

    void TearDown() override {
        UserDefault::destroyInstance();
        UserDefault::setStoreFilePath("");
        engine::FileUtils::destroyInstance();
    }

    UserDefault* store() { return UserDefault::getInstance(); }
    void reopen() { UserDefault::destroyInstance(); }
    std::string storeFile() const { return _dir + "/writable/UserDefault.sqlite"; }

    std::vector<std::string> filesMovedAside() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(_dir + "/writable")) {
            std::string name = e.path().filename().string();
            if (name.rfind("UserDefault.sqlite.corrupt-", 0) == 0) names.push_back(name);
        }
        return names;
    }

    std::vector<std::string> logs() const { return _log.lines(); }

    frosttest::TempDir _tmp;
    frosttest::LogCapture _log;
    std::string _dir;
};

TEST_F(UserDefaultTest, LivesInTheWritableDirectory) {
    EXPECT_EQ(UserDefault::getStoreFilePath(), storeFile());
    store()->setIntegerForKey("coincount", 1);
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
    EXPECT_FALSE(store()->hasKey("cup"));
}

TEST_F(UserDefaultTest, ValuesSurviveCloseAndReopen) {
    const std::string awkwardKey = "it's \"quoted\"; DROP TABLE data; --";
    const std::string binaryText = std::string("a\0b", 3) + "\xE2\x9C\x93 line\nbreak";
    store()->setIntegerForKey("coincount", 1234);
    store()->setIntegerForKey("negative", -7);
    store()->setBoolForKey("isMusicOff", true);
    store()->setStringForKey("cup", "11101");
    store()->setStringForKey("empty", "");
    store()->setStringForKey(awkwardKey, binaryText);
    store()->setFloatForKey("float", 0.1f);
    store()->setDoubleForKey("double", 1.0 / 3.0);
    store()->setIntegerForKey("overwritten", 1);
    store()->setStringForKey("overwritten", "now text");
    store()->setIntegerForKey("deleted", 5);
    store()->deleteValueForKey("deleted");
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 1234) << "visible before any flush";
    store()->flush();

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
        EXPECT_EQ(store()->getIntegerForKey("deleted", -1), -1);
    }
}

TEST_F(UserDefaultTest, SetStoreFilePathChoosesTheFile) {
    std::string custom = _dir + "/elsewhere/deeper/store.db";
    UserDefault::setStoreFilePath(custom);
    store()->setStringForKey("k", "v");
    EXPECT_EQ(UserDefault::getStoreFilePath(), custom);
    EXPECT_TRUE(fs::exists(custom)) << "missing folders are created";
    EXPECT_FALSE(fs::exists(storeFile()));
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
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            UserDefault* s = UserDefault::getInstance();
            for (int v = s->getIntegerForKey("coincount") + 1;; ++v) {
                s->setIntegerForKey("coincount", v);
                s->setStringForKey("cup", std::string(static_cast<size_t>(v % 50 + 1), '1'));
                if (!s->flush()) _exit(3);
                if (v >= killAfter) {
                    if (write(pipeFds[1], &v, sizeof v) != sizeof v) _exit(4);
                    // Keep writing unflushed values until the kill lands.
                    for (int extra = v + 1;; ++extra) {
                        s->setIntegerForKey("coincount", extra);
                        s->setStringForKey("cup", "0");
                    }
                }
            }
        }
        close(pipeFds[1]);
        int flushed = -1;
        ssize_t got = read(pipeFds[0], &flushed, sizeof flushed);
        kill(child, SIGKILL);
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof flushed)) << "child ended before flushing";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        _log.clear();
        reopen();
        int stored = store()->getIntegerForKey("coincount", -1);
        EXPECT_EQ(stored, flushed);
        EXPECT_EQ(store()->getStringForKey("cup"), std::string(static_cast<size_t>(flushed % 50 + 1), '1'));
        EXPECT_TRUE(logs().empty()) << "store reopened with complaints: " << logs().front();
        previous = stored;
        UserDefault::destroyInstance();  // the next child opens the file itself
    }
    EXPECT_TRUE(filesMovedAside().empty());
}

TEST_F(UserDefaultTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        void (*damage)(const std::string& path);
    } cases[] = {
        {"not a database", [](const std::string& p) { std::ofstream(p) << "coincount=500\nthis is no sqlite file\n"; }},
        {"zeroed header",
         [](const std::string& p) {
             // A real store with its header page overwritten.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             std::string zeros(100, '\xA5');
             f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
         }},
        {"truncated inside the table", [](const std::string& p) { fs::resize_file(p, 4096 + 512); }},
        {"a directory in its place",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directories(p + "/inside");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(_dir + "/writable", ec);
        fs::create_directories(_dir + "/writable");
        // A real store with enough rows to span several pages.
        for (int i = 0; i < 200; ++i) store()->setStringForKey("key" + std::to_string(i), std::string(100, 'x'));
        store()->setIntegerForKey("coincount", 500);
        UserDefault::destroyInstance();  // closing folds the log into the file
        c.damage(storeFile());

        _log.clear();
        EXPECT_EQ(store()->getIntegerForKey("coincount", -1), -1) << "a fresh store starts empty";
        ASSERT_EQ(logs().size(), 1u);
        EXPECT_NE(logs()[0].find(storeFile()), std::string::npos) << logs()[0];
        EXPECT_NE(logs()[0].find("moved it to"), std::string::npos) << logs()[0];
        EXPECT_EQ(filesMovedAside().size(), 1u);

        store()->setIntegerForKey("coincount", 9);
        store()->flush();
        reopen();
        EXPECT_EQ(store()->getIntegerForKey("coincount"), 9) << "the fresh store persists";
        UserDefault::destroyInstance();
    }
}

TEST_F(UserDefaultTest, StoreLockedByAnotherOwnerIsLeftAlone) {
    store()->setIntegerForKey("coincount", 77);
    UserDefault::destroyInstance();
    // Another connection takes the file for itself, as a second copy of the
    // game would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    _log.clear();
    EXPECT_EQ(store()->getIntegerForKey("coincount", -1), -1) << "this run works from memory";
    store()->setIntegerForKey("coincount", 5);
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 5);
    ASSERT_FALSE(logs().empty());
    EXPECT_NE(logs()[0].find("locked"), std::string::npos) << logs()[0];
    EXPECT_TRUE(filesMovedAside().empty()) << "a locked store is not damaged";
    UserDefault::destroyInstance();

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 77) << "the real store kept its value";
}

TEST_F(UserDefaultTest, UnusableLocationFallsBackToMemory) {
    // The store's folder is a file, so neither the store nor a moved-aside
    // copy can be created there.
    std::ofstream(_dir + "/blocker") << "x";
    UserDefault::setStoreFilePath(_dir + "/blocker/UserDefault.sqlite");
    store()->setIntegerForKey("coincount", 3);
    EXPECT_EQ(store()->getIntegerForKey("coincount"), 3) << "values still work for this run";
    store()->flush();  // nowhere to write to: must simply return
    EXPECT_FALSE(logs().empty());
    EXPECT_NE(logs().back().find("memory"), std::string::npos) << logs().back();
}

}  // namespace
