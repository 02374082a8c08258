#pragma once

// The database behind a connected context. Compiling asks it two things: the columns of a
// table or view, and whether a query can be prepared. Each backend (SQLite, PostgreSQL)
// implements this one interface; another one (an Oracle client) would be a third
// implementation and a third branch of OpenDatabase.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TDbAnswer {
    enum TKind {
        Ok,
        Error,      // the database says the object or the query is wrong
        Unchecked,  // the database could not tell (dialect, time limit, lock, lost connection)
    };
    TKind kind = Ok;
    std::string message;
};

class IDatabase {
  public:
    virtual ~IDatabase() = default;
    // The upper-case column names of a table or view (`relation` as a module names it:
    // NAME, OWNER.NAME or a quoted name). Error when no such table or view exists.
    virtual TDbAnswer Columns(std::string_view relation, std::vector<std::string>* columns) = 0;
    // Prepares an Oracle query (bind references allowed) without running it. Error when a
    // table or column it names does not exist; Unchecked when the database cannot parse it.
    virtual TDbAnswer Prepare(std::string_view query) = 0;
};

struct TDbConnection {
    std::unique_ptr<IDatabase> database;  // null when connecting failed
    std::string reason;                   // why it failed
};

// Connects to the database of a connect string "user/password@target". The target is a
// PostgreSQL address (postgresql://...), an alias of the settings file databases.conf, or the
// path of a SQLite database, which is opened read-only.
TDbConnection OpenDatabase(std::string_view connect);

// The backends, for OpenDatabase and the tests.
TDbConnection OpenSqliteDatabase(const std::string& path);
TDbConnection OpenPostgresDatabase(const std::string& address, const std::string& user,
                                   const std::string& password);

// The query as a backend other than Oracle can prepare it: bind references become NULL, the
// Oracle pseudo-columns and functions that it lacks become what it has, "FROM dual" and outer
// join markers go.
std::string PortableQuery(std::string_view query);

// A table or view name split into owner and name; quoted parts keep their case and lose the
// quotes, unquoted ones are upper-cased. `quoted` tells whether the name part was quoted.
struct TRelationName {
    std::string owner;
    std::string name;
    bool quoted = false;
};
TRelationName SplitRelationName(std::string_view relation);
