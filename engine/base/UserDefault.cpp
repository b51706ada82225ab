#include "base/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {
UserDefault* g_instance = nullptr;
std::string g_configuredPath;

constexpr const char* kTag = "store";
constexpr const char* kFileName = "UserDefault.sqlite";

// Resets a prepared statement when the caller is done with its row.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        if (statement) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    }
};

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &parts);
    return buf;
}

std::string parentDirectory(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!g_instance) g_instance = new UserDefault();
    return g_instance;
}

void UserDefault::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void UserDefault::setStoreFilePath(const std::string& fullPath) {
    g_configuredPath = fullPath;
    if (g_instance)
        logWithTag(LogLevel::Warning, kTag, "store file set to %s while %s is open; it is used from the next instance",
                   fullPath.c_str(), g_instance->_path.c_str());
}

std::string UserDefault::getStoreFilePath() {
    if (g_instance) return g_instance->_path;
    if (!g_configuredPath.empty()) return g_configuredPath;
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

UserDefault::UserDefault() {
    _path = getStoreFilePath();
    std::string dir = parentDirectory(_path);
    if (!dir.empty()) FileUtils::getInstance()->createDirectory(dir);
    std::string error;
    int code = openStore(_path, &error);
    if (code == SQLITE_OK) return;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        // Another process holds the file: it is not damaged, so leave it be.
        logWithTag(LogLevel::Error, kTag,
                   "store %s is locked by another process (%s); "
                   "keeping values in memory for this run",
                   _path.c_str(), error.c_str());
        openInMemory();
        return;
    }
    moveAsideAndStartFresh(_path, error);
}

UserDefault::~UserDefault() {
    flush();
    closeStore();
}

int UserDefault::openStore(const std::string& path, std::string* error) {
    closeStore();
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *error = _db ? sqlite3_errmsg(_db) : "cannot open";
        closeStore();
        return rc;
    }
    sqlite3_busy_timeout(_db, 2000);
    // The first statements read the file header, so a file that is not a
    // database (or is damaged) shows up here rather than on a later get.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value);";
    char* message = nullptr;
    rc = sqlite3_exec(_db, setup, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        *error = message ? message : sqlite3_errmsg(_db);
        sqlite3_free(message);
        closeStore();
        return rc;
    }
    // A damaged page further in the file would otherwise surface as a
    // failing get later on; the store is tiny, so checking it is cheap.
    std::string check;
    sqlite3_stmt* quick = nullptr;
    rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &quick, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(quick);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(quick, 0);
        check = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(quick);
    if (rc != SQLITE_ROW) {  // could not even run the check (locked, unreadable)
        *error = sqlite3_errmsg(_db);
        closeStore();
        return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    }
    if (check != "ok") {
        *error = "integrity check failed: " + check;
        closeStore();
        return SQLITE_CORRUPT;
    }
    if (sqlite3_prepare_v2(_db, "SELECT value FROM data WHERE key = ?1", -1, &_select, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2)", -1, &_upsert, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(_db, "DELETE FROM data WHERE key = ?1", -1, &_delete, nullptr) != SQLITE_OK) {
        rc = sqlite3_errcode(_db);
        *error = sqlite3_errmsg(_db);
        closeStore();
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    return SQLITE_OK;
}

void UserDefault::closeStore() {
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _select = _upsert = _delete = nullptr;
    if (_db) sqlite3_close_v2(_db);  // checkpoints and removes the log file
    _db = nullptr;
    _inTransaction = false;
}

void UserDefault::openInMemory() {
    std::string error;
    if (openStore(":memory:", &error) != SQLITE_OK)
        logWithTag(LogLevel::Error, kTag, "cannot open an in-memory store either (%s); nothing is kept", error.c_str());
}

void UserDefault::moveAsideAndStartFresh(const std::string& path, const std::string& reason) {
    if (!pathExists(path)) {  // nothing to move: the folder itself is unusable
        logWithTag(LogLevel::Error, kTag, "cannot create store %s (%s); keeping values in memory for this run",
                   path.c_str(), reason.c_str());
        openInMemory();
        return;
    }
    std::string aside = path + ".corrupt-" + timestamp();
    for (int n = 2; pathExists(aside); ++n) aside = path + ".corrupt-" + timestamp() + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        logWithTag(LogLevel::Error, kTag,
                   "store %s is unusable (%s) and cannot be moved aside; "
                   "keeping values in memory for this run",
                   path.c_str(), reason.c_str());
    } else {
        logWithTag(LogLevel::Error, kTag, "store %s is unusable (%s); moved it to %s and started a fresh one",
                   path.c_str(), reason.c_str(), aside.c_str());
        // The log file belongs to the old database: replaying it into the
        // fresh one would bring the damage back.
        std::string wal = path + "-wal";
        if (pathExists(wal)) std::rename(wal.c_str(), (aside + "-wal").c_str());
        std::remove((path + "-shm").c_str());
        std::string error;
        if (openStore(path, &error) == SQLITE_OK) return;
        logWithTag(LogLevel::Error, kTag, "cannot create a fresh store %s (%s); keeping values in memory", path.c_str(),
                   error.c_str());
    }
    openInMemory();
}

bool UserDefault::beginIfNeeded(const std::string& key) {
    if (_inTransaction) return true;
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logWithTag(LogLevel::Error, kTag, "cannot write \"%s\" in %s: %s", key.c_str(), _path.c_str(),
                   sqlite3_errmsg(_db));
        return false;
    }
    _inTransaction = true;
    return true;
}

bool UserDefault::step(sqlite3_stmt* statement, const char* what, const std::string& key) {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    logWithTag(LogLevel::Error, kTag, "cannot %s \"%s\" in %s: %s", what, key.c_str(), _path.c_str(),
               sqlite3_errmsg(_db));
    return false;
}

sqlite3_stmt* UserDefault::findValue(const std::string& key) {
    if (!_select) return nullptr;
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(_select);
    if (rc == SQLITE_ROW && sqlite3_column_type(_select, 0) != SQLITE_NULL) return _select;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        logWithTag(LogLevel::Error, kTag, "cannot read \"%s\" from %s: %s", key.c_str(), _path.c_str(),
                   sqlite3_errmsg(_db));
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    return nullptr;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    sqlite3_stmt* row = findValue(key);
    ResetOnExit reset{row};
    return row ? sqlite3_column_int64(row, 0) != 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    sqlite3_stmt* row = findValue(key);
    ResetOnExit reset{row};
    return row ? sqlite3_column_int(row, 0) : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    sqlite3_stmt* row = findValue(key);
    ResetOnExit reset{row};
    return row ? static_cast<float>(sqlite3_column_double(row, 0)) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    sqlite3_stmt* row = findValue(key);
    ResetOnExit reset{row};
    return row ? sqlite3_column_double(row, 0) : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    sqlite3_stmt* row = findValue(key);
    ResetOnExit reset{row};
    if (!row) return defaultValue;
    const unsigned char* text = sqlite3_column_text(row, 0);
    int bytes = sqlite3_column_bytes(row, 0);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : std::string();
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    sqlite3_stmt* row = findValue(key);
    ResetOnExit reset{row};
    return row != nullptr;
}

// `bindValue(statement)` binds parameter 2 (the value) of the upsert.
template <typename Bind>
void UserDefault::writeValue(const std::string& key, Bind bindValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_upsert || !beginIfNeeded(key)) return;
    ResetOnExit reset{_upsert};
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bindValue(_upsert);
    step(_upsert, "write", key);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    writeValue(key, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value ? 1 : 0); });
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    writeValue(key, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value); });
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    writeValue(key, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, static_cast<double>(value)); });
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    writeValue(key, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, value); });
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    writeValue(key, [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_delete || !beginIfNeeded(key)) return;
    ResetOnExit reset{_delete};
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    step(_delete, "delete", key);
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_db || !_inTransaction) return _db != nullptr;
    // synchronous=FULL: the commit returns once the log is synced to disk.
    int rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    // A failed commit may have rolled the transaction back already.
    _inTransaction = !sqlite3_get_autocommit(_db);
    if (rc != SQLITE_OK) {
        logWithTag(LogLevel::Error, kTag, "cannot flush %s: %s", _path.c_str(), sqlite3_errmsg(_db));
        return false;
    }
    return true;
}

}  // namespace engine
