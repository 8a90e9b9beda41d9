#include "engine/storage/Settings.h"

#include "engine/core/Log.h"
#include "engine/storage/DamagedCopies.h"
#include "engine/storage/Files.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kMemory = ":memory:";
constexpr const char* kTag = "Settings";
// The files SQLite keeps beside the store, named by these endings.
const std::vector<std::string> kCompanions = {"-wal", "-shm", "-journal"};

// How each entry was written; the getters convert between them.
enum class Kind { BOOL = 0, INTEGER = 1, FLOAT = 2, DOUBLE = 3 };

// Whether an entry of that kind keeps its value as a real number.
bool _isReal(int kind) {
    return kind == static_cast<int>(Kind::FLOAT) || kind == static_cast<int>(Kind::DOUBLE);
}

struct Stored {
    Kind kind;
    sqlite3_int64 integer;
    double real;
};

// Only a file that fails SQLite's own checks, or something that is no file at all, is damaged.
// A full disk or a read-only folder says nothing about the store's content.
bool _isDamage(int rc, const std::string& path) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return true;
    std::error_code ec;
    return fs::exists(path, ec) && !fs::is_regular_file(path, ec);
}

// Failures of a write that leave the file sound but unwritable.
bool _isUnwritable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY ||
           primary == SQLITE_CANTOPEN;
}

}  // namespace

// One open SQLite database with the statements the store runs. Damage found while opening or
// while running a statement moves the file aside and starts a fresh one.
class Settings::Database {
public:
    ~Database() { _close(); }

    void open(const std::string& path) {
        _close();
        _path = path;
        if (!_refuseLinks(path)) {
            _keepInMemory("a link that cannot be moved aside");
            return;
        }
        int rc = _tryOpen(path);
        if (rc == SQLITE_OK)
            return;
        _close();
        if (!_wrongLayout.empty() || _isDamage(rc, path)) {
            _moveAside(path, _wrongLayout.empty() ? sqlite3_errstr(rc) : _wrongLayout.c_str());
            rc = _tryOpen(path);
            if (rc == SQLITE_OK)
                return;
            _close();
        } else if (_readIntoMemory(path, sqlite3_errstr(rc))) {
            return;
        }
        _keepInMemory(sqlite3_errstr(rc));
    }

    const std::string& path() const { return _path; }

    std::optional<Stored> find(const std::string& key) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            sqlite3_stmt* st = _select;
            if (!st)
                return std::nullopt;
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            int rc = sqlite3_step(st);
            std::optional<Stored> found;
            if (rc == SQLITE_ROW) {
                found = Stored{static_cast<Kind>(sqlite3_column_int(st, 0)),
                               sqlite3_column_int64(st, 1), sqlite3_column_double(st, 1)};
                rc = SQLITE_DONE;
            }
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            if (rc == SQLITE_DONE || !_recover(rc, key))
                return found;
        }
        return std::nullopt;
    }

    // Saves the entries in one transaction, or none of them; a later entry of a key wins.
    void store(const std::vector<Settings::Changes::Entry>& entries) {
        if (entries.empty())
            return;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!_upsert)
                return;
            const int rc = _writeAll(entries);
            if (rc == SQLITE_DONE)
                return;
            if (_isUnwritable(rc) && _path != kMemory && !_unsaved) {
                // The disk filled up or turned read-only under us: go on from a copy in memory
                // so that the session stays consistent, and leave the file as it is.
                if (_moveIntoMemory(sqlite3_errstr(rc)))
                    continue;
            }
            if (!_recover(rc, entries.front().key)) {
                logAt(LogLevel::ERROR, kTag, "cannot store \"%s\"%s: %s",
                      entries.front().key.c_str(), entries.size() > 1 ? " and the rest" : "",
                      sqlite3_errstr(rc));
                return;
            }
        }
    }

    ValueMap all() {
        ValueMap entries;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM entries", -1, &st, nullptr) !=
            SQLITE_OK)
            return entries;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            std::string name(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            switch (static_cast<Kind>(sqlite3_column_int(st, 1))) {
                case Kind::BOOL:
                    entries[name] = Value(sqlite3_column_int64(st, 2) != 0);
                    break;
                case Kind::INTEGER:
                    entries[name] = Value(static_cast<int>(sqlite3_column_int64(st, 2)));
                    break;
                default:
                    entries[name] = Value(sqlite3_column_double(st, 2));
                    break;
            }
        }
        sqlite3_finalize(st);
        return entries;
    }

private:
    // SQLITE_DONE once every entry is committed; else the failure, with nothing of them kept.
    int _writeAll(const std::vector<Settings::Changes::Entry>& entries) {
        int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (size_t i = 0; rc == SQLITE_OK && i < entries.size(); ++i) {
            const Settings::Changes::Entry& entry = entries[i];
            sqlite3_stmt* st = _upsert;
            sqlite3_bind_text(st, 1, entry.key.data(), static_cast<int>(entry.key.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, entry.kind);
            if (_isReal(entry.kind))
                sqlite3_bind_double(st, 3, entry.number);
            else
                sqlite3_bind_int64(st, 3, entry.integer);
            rc = sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return SQLITE_DONE;
        if (!sqlite3_get_autocommit(_db))
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }

    // A statement failed: when the file is damaged, start afresh and let the caller retry.
    bool _recover(int rc, const std::string& key) {
        int primary = rc & 0xff;
        if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)
            return false;
        logAt(LogLevel::ERROR, kTag, "the store is damaged (%s) while using \"%s\"",
              sqlite3_errstr(rc), key.c_str());
        std::string path = _path;
        _close();
        if (path == kMemory) {
            _tryOpen(path);
        } else {
            _moveAside(path, sqlite3_errstr(rc));
            open(path);
        }
        return _db != nullptr;
    }

    int _tryOpen(const std::string& path) {
        _unsaved = false;
        _wrongLayout.clear();
        int rc = _openChecked(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &_db);
        if (rc != SQLITE_OK)
            return rc;
        // A database that opens but holds something else under the name is no store of ours:
        // left as it is, every statement would fail at every start.
        _wrongLayout = _layoutProblem(_db);
        if (!_wrongLayout.empty())
            return SQLITE_ERROR;
        // WAL with a sync at every commit: a committed write survives the process being
        // killed and the machine losing power (about 0.2 ms a write here).
        rc = sqlite3_exec(_db,
                          "PRAGMA journal_mode=WAL;"
                          "PRAGMA synchronous=FULL;"
                          "CREATE TABLE IF NOT EXISTS entries("
                          "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)"
                          " WITHOUT ROWID;",
                          nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = _quickCheck(_db);
        if (rc == SQLITE_OK)
            rc = _prepare();
        return rc;
    }

    static std::string _columnText(sqlite3_stmt* st, int column) {
        const unsigned char* text = sqlite3_column_text(st, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }

    // What is wrong with the "entries" this database holds, or empty when it has the layout
    // the store writes or none yet. Read failures are left to the checks that follow.
    static std::string _layoutProblem(sqlite3* db) {
        std::string type;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = 'entries'", -1, &st,
                               nullptr) != SQLITE_OK)
            return {};
        if (sqlite3_step(st) == SQLITE_ROW)
            type = _columnText(st, 0);
        sqlite3_finalize(st);
        if (type.empty())
            return {};  // a new store: the table is made next
        if (type != "table")
            return "\"entries\" is a " + type + ", not a table";
        // Other columns (a later version's, say) are left alone: every statement names its own.
        std::vector<std::string> columns;
        bool keyIsPrimary = false, otherKeyColumn = false;
        if (sqlite3_prepare_v2(db, "PRAGMA table_info(entries)", -1, &st, nullptr) != SQLITE_OK)
            return {};
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string name = _columnText(st, 1);
            const int keyPart = sqlite3_column_int(st, 5);
            columns.push_back(name);
            keyIsPrimary = keyIsPrimary || (name == "key" && keyPart == 1);
            otherKeyColumn = otherKeyColumn || (name != "key" && keyPart != 0);
        }
        sqlite3_finalize(st);
        auto has = [&](const char* name) {
            return std::find(columns.begin(), columns.end(), name) != columns.end();
        };
        if (has("kind") && has("value") && keyIsPrimary && !otherKeyColumn)
            return {};
        std::string list;
        for (const std::string& name : columns)
            list += (list.empty() ? "" : ", ") + name;
        return "its table \"entries\" has the columns (" + list +
               "), which lack (key, kind, value) keyed by key";
    }

    static int _openChecked(const std::string& name, int flags, sqlite3** db) {
        int rc = sqlite3_open_v2(name.c_str(), db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        sqlite3_extended_result_codes(*db, 1);
        sqlite3_busy_timeout(*db, 2000);
        return SQLITE_OK;
    }

    // A sound store that cannot be written (full disk, read-only folder) is read, whole, into
    // memory and left untouched on disk. False when it cannot be read either.
    bool _readIntoMemory(const std::string& path, const char* reason) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            return false;
        sqlite3* file = nullptr;
        // Read-only first, so that a journal the last run left is read too; a folder that
        // cannot take even the shared-memory file leaves only the file itself to read.
        int rc = _openChecked(path, SQLITE_OPEN_READONLY, &file);
        if (rc == SQLITE_OK)
            rc = _quickCheck(file);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(file);
            file = nullptr;
            rc = _openChecked("file:" + path + "?immutable=1",
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &file);
            if (rc == SQLITE_OK)
                rc = _quickCheck(file);
        }
        return _continueInMemory(file, rc, reason);
    }

    // The open store turned unwritable while running: its content goes on in memory.
    bool _moveIntoMemory(const char* reason) {
        sqlite3* file = _db;
        _db = nullptr;
        _finalizeStatements();
        return _continueInMemory(file, SQLITE_OK, reason);
    }

    // Copies `file` into memory unless `rc` already says it cannot be read, closes it, and says
    // that changes cannot be saved. False when no copy was made.
    bool _continueInMemory(sqlite3* file, int rc, const char* reason) {
        if (rc == SQLITE_OK)
            rc = _copyIntoMemory(file);
        sqlite3_close_v2(file);
        if (rc != SQLITE_OK) {
            _close();
            return false;
        }
        _logUnsaved(reason);
        return true;
    }

    // Opens an in-memory store holding a copy of `from` and makes it the one in use.
    int _copyIntoMemory(sqlite3* from) {
        int rc = _openChecked(kMemory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &_db);
        if (rc != SQLITE_OK)
            return rc;
        sqlite3_backup* backup = sqlite3_backup_init(_db, "main", from, "main");
        if (!backup)
            return sqlite3_extended_errcode(_db);
        sqlite3_backup_step(backup, -1);
        rc = sqlite3_backup_finish(backup);
        if (rc == SQLITE_OK)
            rc = _prepare();
        _unsaved = rc == SQLITE_OK;
        return rc;
    }

    void _logUnsaved(const char* reason) {
        logAt(LogLevel::ERROR, kTag,
              "%s cannot be written (%s): the settings are read from it, but changes cannot be "
              "saved",
              _path.c_str(), reason);
    }

    int _prepare() {
        int rc = sqlite3_prepare_v3(_db, "SELECT kind, value FROM entries WHERE key = ?1", -1,
                                    SQLITE_PREPARE_PERSISTENT, &_select, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(_db,
                                    "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3) "
                                    "ON CONFLICT(key) DO UPDATE SET kind = ?2, value = ?3",
                                    -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr);
        return rc;
    }

    // The store is small, so a full check at start-up is cheap and catches damaged pages that
    // opening alone does not read.
    static int _quickCheck(sqlite3* db) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        rc = sqlite3_step(st);
        const unsigned char* result = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
        bool ok = result && std::string(reinterpret_cast<const char*>(result)) == "ok";
        if (rc == SQLITE_ROW)
            rc = ok ? SQLITE_OK : SQLITE_CORRUPT;
        sqlite3_finalize(st);
        return rc;
    }

    void _finalizeStatements() {
        sqlite3_finalize(_select);
        sqlite3_finalize(_upsert);
        _select = _upsert = nullptr;
    }

    void _close() {
        _finalizeStatements();
        if (_db)
            sqlite3_close_v2(_db);
        _db = nullptr;
    }

    void _keepInMemory(const char* reason) {
        logAt(LogLevel::ERROR, kTag, "cannot open %s (%s); settings are kept in memory only",
              _path.c_str(), reason);
        _path = kMemory;
        _tryOpen(_path);
    }

    static bool _isLink(const std::string& path) {
        std::error_code ec;
        return fs::is_symlink(fs::symlink_status(path, ec));
    }

    // SQLite follows links: a store or journal that is one would be read and written wherever it
    // points, outside the writable folder. The store is moved aside, links and all, and a new one
    // starts in its place. Without a store, a journal's link holds nothing of ours and goes.
    // False while a link is left.
    static bool _refuseLinks(const std::string& path) {
        std::error_code ec;
        const bool store = fs::exists(fs::symlink_status(path, ec));
        auto linked = [&] {
            return _isLink(path) || std::any_of(kCompanions.begin(), kCompanions.end(),
                                                [&](const auto& s) { return _isLink(path + s); });
        };
        if (store && linked()) {
            _moveAside(path, _isLink(path) ? "it is a link" : "its journal is a link");
        } else if (!store) {
            for (const std::string& suffix : kCompanions) {
                if (_isLink(path + suffix) && fs::remove(path + suffix, ec))
                    logAt(LogLevel::ERROR, kTag, "%s%s is a link, not a journal: removed",
                          path.c_str(), suffix.c_str());
            }
        }
        return !linked();
    }

    // Keeps the damaged file (and its journal files) under a new name beside it.
    static void _moveAside(const std::string& path, const char* reason) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(path, ec)))
            return;
        std::string failure;
        const std::string aside = DamagedCopies::moveAside(path, kCompanions, failure);
        if (aside.empty()) {
            logAt(LogLevel::ERROR, kTag, "%s cannot be read (%s) nor moved aside (%s)",
                  path.c_str(), reason, failure.c_str());
            return;
        }
        logAt(LogLevel::ERROR, kTag, "%s cannot be read (%s): moved aside to %s, starting afresh",
              path.c_str(), reason, aside.c_str());
    }

    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    std::string _path;
    std::string _wrongLayout;  // why the file opened by _tryOpen is no store of ours
    bool _unsaved = false;     // the file could not be written: changes live in memory only
};

Settings* Settings::getInstance() {
    static Settings instance;
    return &instance;
}

Settings::Settings() : _database(std::make_unique<Database>()) {
    reopen();
}

Settings::~Settings() = default;

void Settings::reopen() {
    _database->open(Files::getInstance()->getWritablePath() + kFileName);
}

const std::string& Settings::getDatabasePath() const {
    return _database->path();
}

bool Settings::getBoolForKey(const std::string& key, bool defaultValue) {
    auto s = _database->find(key);
    if (!s)
        return defaultValue;
    return _isReal(static_cast<int>(s->kind)) ? s->real != 0.0 : s->integer != 0;
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) {
    auto s = _database->find(key);
    if (!s)
        return defaultValue;
    if (_isReal(static_cast<int>(s->kind)))
        return Value(s->real).asInt();  // truncated, and clamped to the int range
    return static_cast<int>(s->integer);
}

float Settings::getFloatForKey(const std::string& key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double Settings::getDoubleForKey(const std::string& key, double defaultValue) {
    auto s = _database->find(key);
    return s ? s->real : defaultValue;
}

void Settings::setBoolForKey(const std::string& key, bool value) {
    commit(Changes().setBool(key, value));
}

void Settings::setIntegerForKey(const std::string& key, int value) {
    commit(Changes().setInteger(key, value));
}

void Settings::setFloatForKey(const std::string& key, float value) {
    commit(Changes().setFloat(key, value));
}

void Settings::setDoubleForKey(const std::string& key, double value) {
    commit(Changes().setDouble(key, value));
}

void Settings::commit(const Changes& changes) {
    _database->store(changes.entries());
}

Settings::Changes& Settings::Changes::setBool(const std::string& key, bool value) {
    _entries.push_back({key, static_cast<int>(Kind::BOOL), value ? 1 : 0, 0.0});
    return *this;
}

Settings::Changes& Settings::Changes::setInteger(const std::string& key, int value) {
    _entries.push_back({key, static_cast<int>(Kind::INTEGER), value, 0.0});
    return *this;
}

Settings::Changes& Settings::Changes::setFloat(const std::string& key, float value) {
    _entries.push_back({key, static_cast<int>(Kind::FLOAT), 0, value});
    return *this;
}

Settings::Changes& Settings::Changes::setDouble(const std::string& key, double value) {
    _entries.push_back({key, static_cast<int>(Kind::DOUBLE), 0, value});
    return *this;
}

ValueMap Settings::getAllEntries() {
    return _database->all();
}

}  // namespace engine
