#include "base/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/Log.h"
#include "base/StoreSetAside.h"
#include "base/WorkCounters.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {
// Stays null while the constructor runs, because it is assigned only after new returns;
// getStoreFilePath() relies on that.
UserDefault* g_instance = nullptr;
// Consulted only while there is no instance; a live one keeps its own resolved copy in _path.
std::string g_configuredPath;

constexpr const char* kTag = "store";
constexpr const char* kFileName = "UserDefault.sqlite";

// The log is folded into the file every 16 pages and cut back to 64 KiB, so
// it stays small however many coins change hands.
constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "PRAGMA journal_size_limit=65536;"
    "PRAGMA wal_autocheckpoint=16;"
    "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value);";

// Resets a prepared statement when the caller is done with its row.
struct ResetOnExit {
    // May be null, which is what findValue() gives for an absent key; the destructor then does
    // nothing.
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        if (statement) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    }
};

// "/a/b.sqlite" gives "/a". A bare "b.sqlite" and "/b.sqlite" both give an empty string, which
// tells the constructor that there is no directory to create.
std::string parentDirectory(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// Not a database, malformed, or a failed check: the file itself is damaged.
// Every other failure (full, I/O, permission, read-only, memory, locks) says
// nothing about the file, so it must not be set aside for it.
bool isDamage(int code) {
    // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
    // 779 & 0xff is 11, SQLITE_CORRUPT. Comparing the whole number would miss such variants.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// stat() follows symbolic links, so a link to a regular file is accepted. A missing path gives
// false, and openStore() then creates the file.
bool somethingElseInPlace(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// "file:" URI for a plain path (percent-escaping what a URI reserves).
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    // The unsigned type matters twice: isalnum() is undefined for negative values, and a byte
    // above 127 must print as two hex digits to fit the buffer. "/a b" with "mode=ro" becomes
    // "file:/a%20b?mode=ro".
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?" + query;
}

// Joins the integrity check's findings (its rows hold line breaks of their
// own) into one short line: "Page 10 is never used; Page 11 is never used".
std::string oneLine(std::string text, size_t limit = 300) {
    const std::string banner = "*** in database main ***";
    if (text.rfind(banner, 0) == 0) text.erase(0, banner.size());
    std::string out;
    for (char c : text) {
        // Checked before each character, so the text can pass the limit by a character or so
        // before the dots are added.
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        if (c == '\n' || c == '\r') {
            // A break at the very start adds nothing, and a run of breaks such as "\r\n" gives one
            // separator, because the text then already ends in a space.
            if (!out.empty() && out.back() != ' ') out += "; ";
        } else {
            out.push_back(c == '\t' ? ' ' : c);
        }
    }
    return out;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    // Created on demand, so a call after destroyInstance() opens a new store at the path
    // configured by then.
    if (!g_instance) g_instance = new UserDefault();
    return g_instance;
}

void UserDefault::destroyInstance() {
    // The destructor flushes, so pending changes are committed here. Pointers from an earlier
    // getInstance() are invalid afterwards.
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
    std::string path =
        g_configuredPath.empty() ? FileUtils::getInstance()->getWritablePath() + kFileName : g_configuredPath;
    // Resolved once, so a later change of the working directory cannot move it.
    std::error_code ec;
    // The normalising step works on the text alone: "/a/./b/../c" becomes "/a/c" without looking
    // at the disk. If the working directory cannot be determined, the path is used as given.
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

UserDefault::UserDefault() {
    _path = getStoreFilePath();
    std::string dir = parentDirectory(_path);
    if (!dir.empty()) FileUtils::getInstance()->createDirectory(dir);

    // Listed before this start-up can move anything aside, so the warning names only files from
    // earlier runs.
    const std::vector<std::string> kept = setAsideStores(_path);
    if (!kept.empty()) {
        std::string list;
        for (const std::string& k : kept) list += (list.empty() ? "" : ", ") + k;
        logWithTag(LogLevel::Warning, kTag, "%zu damaged store file(s) set aside earlier, not read by the game: %s",
                   kept.size(), list.c_str());
    }

    // Tested before opening, because SQLite reports a directory as "cannot open", which isDamage()
    // does not count; the store would then stay in memory on every start.
    if (somethingElseInPlace(_path)) {
        moveAsideAndStartFresh("not a database file (something else is in its place)");
        return;
    }
    std::string error;
    int code = openStore(_path, &error);
    // SQLite may open a file read-only and still report success when writing is not permitted, so
    // success alone does not prove that changes can be saved. The connection is still open here,
    // and keepInMemory() reads the saved values through it.
    if (code == SQLITE_OK && sqlite3_db_readonly(_db, "main") == 1) {
        keepInMemory("the file is read-only");
    } else if (code == SQLITE_OK) {
        return;
    } else if (isDamage(code)) {
        moveAsideAndStartFresh(error);
    } else {
        keepInMemory(error);
    }
}

UserDefault::~UserDefault() {
    // Must come before closeStore(), since closing a connection rolls back its open transaction.
    flush();
    closeStore();
}

// Success means that the connection is open, the table exists, the check passed and all three
// statements are prepared. Every failure closes the connection again, so callers find _db null and
// may rename the file or open another. Error texts belong to the connection, which is why each is
// copied into *error before closeStore().
int UserDefault::openStore(const std::string& path, std::string* error) {
    closeStore();
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *error = _db ? sqlite3_errmsg(_db) : "cannot open";
        // A failed open usually still leaves a handle, which holds the detailed code and has to be
        // closed. Extended result codes are not switched on yet, so the detail is asked for
        // explicitly.
        if (_db) rc = sqlite3_extended_errcode(_db);
        closeStore();
        return rc;
    }
    sqlite3_extended_result_codes(_db, 1);
    // Another process holding the lock is waited for up to two seconds before a statement fails as
    // busy.
    sqlite3_busy_timeout(_db, 2000);
    // The first statements read the file header, so a file that is not a
    // database (or is damaged) shows up here rather than on a later get.
    char* message = nullptr;
    rc = sqlite3_exec(_db, kSetup, nullptr, nullptr, &message);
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
    // Each row sets rc back to SQLITE_OK to keep the loop going, so it ends on SQLITE_DONE after a
    // full run or on an error code. A failed prepare skips the loop and lands in the error branch
    // below.
    while (rc == SQLITE_OK && (rc = sqlite3_step(quick)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(quick, 0);
        check += (check.empty() ? "" : "; ") + std::string(text ? reinterpret_cast<const char*>(text) : "");
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) {  // could not even run the check (locked, unreadable)
        rc = sqlite3_extended_errcode(_db);
        *error = sqlite3_errmsg(_db);
        sqlite3_finalize(quick);
        closeStore();
        // Callers read SQLITE_OK as an open store, so a failure must never return it.
        return rc == SQLITE_OK ? SQLITE_CORRUPT : rc;
    }
    sqlite3_finalize(quick);
    // A healthy file gives the single row "ok". Anything else, no rows included, counts as damage.
    if (check != "ok") {
        *error = "integrity check failed: " + oneLine(check);
        closeStore();
        return SQLITE_CORRUPT;
    }
    // Prepared once and reused for every call. This has to follow the setup, as preparing fails
    // without the table. The chain stops at the first failure, so the error read below belongs to
    // that statement.
    if (sqlite3_prepare_v2(_db, "SELECT value FROM data WHERE key = ?1", -1, &_select, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2)", -1, &_upsert, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(_db, "DELETE FROM data WHERE key = ?1", -1, &_delete, nullptr) != SQLITE_OK) {
        rc = sqlite3_extended_errcode(_db);
        *error = sqlite3_errmsg(_db);
        closeStore();
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    return SQLITE_OK;
}

// Works in any state, even when nothing is open, because finalizing a null statement does nothing.
// Statements go before the connection, which otherwise would linger until they were finalized.
// _inMemory and _uncommitted are left alone, since they must outlast a change of connection.
void UserDefault::closeStore() {
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _select = _upsert = _delete = nullptr;
    if (_db) sqlite3_close_v2(_db);  // checkpoints and removes the log file
    _db = nullptr;
    _inTransaction = false;
}

bool UserDefault::openInMemory() {
    // Set before the attempt and not cleared again in this instance, so isKeptInMemory() is true
    // even if the open fails. In that case _db stays null: getters return their defaults and
    // write() does nothing.
    _inMemory = true;
    std::string error;
    if (openStore(":memory:", &error) == SQLITE_OK) return true;
    logWithTag(LogLevel::Error, kTag, "cannot open an in-memory store either (%s); nothing is kept", error.c_str());
    return false;
}

// Expects the store to be closed, which a failed openStore() guarantees. There is only one try at
// a fresh file: if that fails too, for whatever reason, the run goes on in memory and nothing more
// is moved.
void UserDefault::moveAsideAndStartFresh(const std::string& reason) {
    std::string error;
    const std::string aside = setStoreAside(_path, &error);
    if (aside.empty()) {
        logWithTag(LogLevel::Error, kTag,
                   "store %s is damaged (%s) and cannot be moved aside (%s); "
                   "keeping values in memory for this run",
                   _path.c_str(), reason.c_str(), error.c_str());
        openInMemory();
        return;
    }
    logWithTag(LogLevel::Error, kTag, "store %s is damaged (%s); moved it to %s and started a fresh one", _path.c_str(),
               reason.c_str(), aside.c_str());
    for (const std::string& old : pruneSetAsideStores(_path))
        logWithTag(LogLevel::Warning, kTag, "removed the oldest set-aside store %s (the newest %d are kept)",
                   old.c_str(), kSetAsideStoresKept);
    if (openStore(_path, &error) == SQLITE_OK) return;
    logWithTag(LogLevel::Error, kTag, "cannot create a fresh store %s (%s); keeping values in memory for this run",
               _path.c_str(), error.c_str());
    openInMemory();
}

// Appends to *rows and may leave a partial list when it returns false, so callers must discard the
// rows on failure.
bool UserDefault::readRows(sqlite3* db, std::vector<Row>* rows) const {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM data", -1, &all, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(all, 0);
        if (!key) continue;
        Stored v;
        switch (sqlite3_column_type(all, 1)) {
        case SQLITE_INTEGER:
            v.kind = Stored::Kind::Integer;
            v.integer = sqlite3_column_int64(all, 1);
            break;
        case SQLITE_FLOAT:
            v.kind = Stored::Kind::Real;
            v.real = sqlite3_column_double(all, 1);
            break;
        // This continues the row loop, not the switch. Skipping the row agrees with findValue(),
        // which treats a NULL value as absent.
        case SQLITE_NULL: continue;
        default: {
            v.kind = Stored::Kind::Text;
            // Text and blobs are both taken byte for byte, so embedded zero bytes survive. A
            // zero-length blob has a null pointer and leaves the text empty.
            const void* bytes = sqlite3_column_blob(all, 1);
            const int n = sqlite3_column_bytes(all, 1);
            if (bytes) v.text.assign(static_cast<const char*>(bytes), static_cast<size_t>(n));
        }
        }
        rows->emplace_back(
            std::string(reinterpret_cast<const char*>(key), static_cast<size_t>(sqlite3_column_bytes(all, 0))),
            std::move(v));
    }
    sqlite3_finalize(all);
    return rc == SQLITE_DONE;
}

bool UserDefault::readRowsFromFile(std::vector<Row>* rows) const {
    // Read-only first (it still sees a log left by a killed run); "immutable"
    // needs no lock or index file, for a folder where nothing can be created,
    // but is not used on a file another process holds (it may be writing).
    for (const char* query : {"mode=ro", "immutable=1"}) {
        sqlite3* db = nullptr;
        // Local to each attempt, so rows from an attempt that broke off never reach the caller.
        std::vector<Row> read;
        const std::string uri = fileUri(_path, query);
        // SQLITE_OPEN_URI is needed for the query part to be understood; without it the string
        // could be taken for a plain file name.
        bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                  readRows(db, &read);
        // Read before the close, as the code belongs to the connection. Masking lets extended busy
        // and locked codes match the test below.
        const int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_CANTOPEN;
        sqlite3_close_v2(db);
        if (ok) {
            *rows = std::move(read);
            return true;
        }
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return false;
    }
    return false;
}

void UserDefault::keepInMemory(const std::string& reason) {
    std::vector<Row> rows;
    // The open connection is tried first because it sees its own uncommitted changes. If that
    // fails it is closed before the file is read separately, so this process no longer holds a
    // lock on it.
    bool read = _db ? readRows(_db, &rows) : false;
    if (!read) {
        rows.clear();
        closeStore();
        read = readRowsFromFile(&rows);
    }
    // Taken out before the switch, because once in memory nothing replays this list again. The
    // clear() is there since a moved-from vector has unspecified contents.
    std::vector<Row> uncommitted = std::move(_uncommitted);
    _uncommitted.clear();
    // Closing rolls back any open transaction, so the file keeps its last committed state.
    closeStore();
    if (!openInMemory()) return;
    // Saved values go in first and changes follow in the order made, so the latest wins: with 10
    // saved and then 12 and 15 set, the key ends at 15. Rows that already include those changes
    // end up the same, so replaying them twice does no harm.
    for (const Row& row : rows) apply(row.first, row.second);
    for (const Row& row : uncommitted) apply(row.first, row.second);
    logWithTag(LogLevel::Error, kTag,
               "cannot write the store %s (%s); the file is left as it is and this run keeps %s in memory "
               "(changes are lost at exit)",
               _path.c_str(), reason.c_str(),
               read ? "its saved values and changes" : "its changes (the saved values cannot be read)");
}

bool UserDefault::beginIfNeeded() {
    if (_inTransaction) return true;
    // IMMEDIATE takes the write lock at once, so a locked or unwritable file shows up at the first
    // change instead of at the commit. The lock is then held until flush() ends the transaction.
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    _inTransaction = true;
    return true;
}

// A non-null result is left standing on its row, so the caller must read it and then reset it,
// which ResetOnExit does; binding the next key to a statement still in use would fail. When null
// is returned the statement is already reset.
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
    // Declared after the lock and so destroyed before it: the shared statement is reset while the
    // mutex is still held. The other getters depend on the same order.
    ResetOnExit reset{row};
    // SQLite converts the stored value to an integer first, so a real 0.5 and the text "true" both
    // read as false.
    return row ? sqlite3_column_int64(row, 0) != 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    sqlite3_stmt* row = findValue(key);
    ResetOnExit reset{row};
    // Other kinds are converted: a real 2.9 gives 2 and the text "12" gives 12. The default is for
    // absent keys, not for values of another kind.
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
    // Ask for the text before its length, because this call may convert the value (an integer 7
    // becomes "7") and the length must be that of the result. The pointer dies with the reset,
    // hence the copy.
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

// Shared by write() and the replay in keepInMemory(), so it does not touch _uncommitted. The
// change stays in the open transaction until flush(). Deleting an absent key also succeeds, since
// the statement completes without matching a row.
bool UserDefault::apply(const std::string& key, const Stored& value) {
    if (!_upsert || !beginIfNeeded()) return false;
    sqlite3_stmt* s = value.kind == Stored::Kind::Deleted ? _delete : _upsert;
    ResetOnExit reset{s};
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The value column has no declared type, so SQLite keeps the kind bound here: the text "12"
    // stays text and is not turned into a number.
    switch (value.kind) {
    case Stored::Kind::Integer: sqlite3_bind_int64(s, 2, value.integer); break;
    case Stored::Kind::Real: sqlite3_bind_double(s, 2, value.real); break;
    case Stored::Kind::Text:
        sqlite3_bind_text(s, 2, value.text.data(), static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
        break;
    case Stored::Kind::Deleted: break;
    }
    return sqlite3_step(s) == SQLITE_DONE;
}

void UserDefault::write(const std::string& key, const Stored& value) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_db) return;
    // Recorded before the attempt, so a change the disk refuses is in the list that keepInMemory()
    // replays. In memory there is nothing further to fall back to, so nothing is recorded.
    if (!_inMemory) _uncommitted.emplace_back(key, value);
    if (apply(key, value)) return;
    if (_inMemory) {
        logWithTag(LogLevel::Error, kTag, "cannot keep \"%s\" even in memory: %s", key.c_str(), sqlite3_errmsg(_db));
        return;
    }
    // The disk refused (full, gone read-only, failing): carry on from memory,
    // where this change is replayed with the others not yet committed.
    keepInMemory(sqlite3_errmsg(_db));
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    write(key, Stored{Stored::Kind::Integer, value ? 1 : 0, 0, {}});
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    write(key, Stored{Stored::Kind::Integer, value, 0, {}});
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    // Widening is exact, so getFloatForKey() returns the same float. getDoubleForKey() shows the
    // float's own rounding: 0.1f reads as about 0.100000001.
    write(key, Stored{Stored::Kind::Real, 0, static_cast<double>(value), {}});
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    write(key, Stored{Stored::Kind::Real, 0, value, {}});
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    write(key, Stored{Stored::Kind::Text, 0, 0, value});
}

// A default Stored has the kind Deleted, which makes apply() choose the delete statement.
void UserDefault::deleteValueForKey(const std::string& key) { write(key, Stored{}); }

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_db) return false;
    if (!_inTransaction) return !_inMemory;
    // synchronous=FULL: the commit returns once the log is synced to disk.
    WorkTimer timer(workCounters().storeCommits, workCounters().storeMs);
    int rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    // A failed commit may have rolled the transaction back already.
    _inTransaction = !sqlite3_get_autocommit(_db);
    if (_inMemory) return false;  // nothing reaches the disk this run
    if (rc == SQLITE_OK) {
        _uncommitted.clear();
        return true;
    }
    keepInMemory(std::string("cannot commit: ") + sqlite3_errmsg(_db));
    return false;
}

bool UserDefault::isKeptInMemory() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _inMemory;
}

}  // namespace engine
