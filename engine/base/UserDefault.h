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
// Only real damage sets a store file aside: a file that is not a database,
// is malformed or fails the integrity check at start-up is renamed to
// "<name>.corrupt-<yyyymmdd-hhmmss>" with a log line and a fresh store is
// started (the newest few set-aside files are kept, and every start-up says
// where they are). Anything else that stops the file being used (a full
// disk, an I/O error, no permission, a read-only file, no memory, another
// process holding it) leaves the file untouched: its values are read when
// they can be, and this run's changes are kept in memory, with one log line.
// A write that fails later in the run switches to memory the same way, so
// the game always sees the values it set. No call ever throws or crashes on
// a bad file.
//
// Main-thread use is expected; calls are serialised by a mutex anyway.
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

    // True once the store lives in memory for the rest of the run (the file
    // could not be used or written); changes are then lost at exit.
    bool isKeptInMemory();

private:
    // A value as stored in the table; `deleted` marks a removed key.
    struct Stored {
        enum class Kind { Integer, Real, Text, Deleted } kind = Kind::Deleted;
        long long integer = 0;
        double real = 0;
        std::string text;
    };
    using Row = std::pair<std::string, Stored>;

    UserDefault();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // Returns SQLITE_OK or the SQLite error code, with *error set.
    int openStore(const std::string& path, std::string* error);
    bool openInMemory();
    void closeStore();
    bool beginIfNeeded();
    void moveAsideAndStartFresh(const std::string& reason);
    // Leaves the file as it is and goes on from an in-memory copy of what
    // can still be read (the open connection, else the file read-only),
    // plus the changes not yet committed.
    void keepInMemory(const std::string& reason);
    bool readRows(sqlite3* db, std::vector<Row>* rows) const;
    bool readRowsFromFile(std::vector<Row>* rows) const;
    bool apply(const std::string& key, const Stored& value);
    void write(const std::string& key, const Stored& value);
    sqlite3_stmt* findValue(const std::string& key);  // positioned on the row, or null

    std::mutex _mutex;
    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _inTransaction = false;
    bool _inMemory = false;
    // Changes since the last commit, replayed if the file has to be left.
    std::vector<Row> _uncommitted;
};

}  // namespace engine
