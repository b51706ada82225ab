#pragma once
// The game's persisted key-value store (coins, the sound switch, unlock
// flags), kept in one SQLite table in the writable directory.
//
// Durability: set* and deleteValueForKey go into one open transaction;
// getters see those values at once. flush() commits it (WAL mode,
// synchronous=FULL: one fsync of the log), so everything set before flush()
// returns survives the process being killed or the machine losing power.
// What was set after the last flush is lost if the process dies before the
// next one (destroyInstance() flushes too); values set together and flushed
// once reach the disk together or not at all. A get* of an absent key (or of
// a value that cannot be read) returns the default given.
//
// A store file that is corrupt or cannot be opened is renamed to
// "<name>.corrupt-<yyyymmdd-hhmmss>" with a log line and a fresh store is
// started; if even that fails, or another process keeps the file locked,
// the store lives in memory for this run. No call ever throws or crashes on
// a bad file.
//
// Main-thread use is expected; calls are serialised by a mutex anyway.
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Closes the store (committing everything) and drops the instance.
    static void destroyInstance();
    // Where the next instance keeps its file; "" (the default) means
    // FileUtils' writable path + "UserDefault.sqlite". Hosts and tests call
    // it before the first getInstance() (or after destroyInstance()).
    static void setStoreFilePath(const std::string& fullPath);
    // The file the current (or next) instance uses.
    static std::string getStoreFilePath();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string());

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    void deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key);

    // Commits everything set so far durably to disk; returns false (after a
    // log line) when the disk refuses.
    bool flush();

private:
    UserDefault();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // Returns SQLITE_OK or the SQLite error code, with *error set.
    int openStore(const std::string& path, std::string* error);
    void openInMemory();
    void closeStore();
    bool beginIfNeeded(const std::string& key);
    void moveAsideAndStartFresh(const std::string& path, const std::string& reason);
    // Runs `statement` (already prepared) to completion; false after logging.
    bool step(sqlite3_stmt* statement, const char* what, const std::string& key);
    sqlite3_stmt* findValue(const std::string& key);  // positioned on the row, or null
    template <typename Bind>
    void writeValue(const std::string& key, Bind bindValue);

    std::mutex _mutex;
    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _inTransaction = false;
};

}  // namespace engine
