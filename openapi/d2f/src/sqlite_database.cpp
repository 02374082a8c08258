// The embedded backend: a SQLite database file, opened read-only.

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "database.h"
#include "openapi/ascii_case.h"

namespace fs = std::filesystem;

namespace {

// How long a look-up waits for a database that another process has locked.
constexpr int kBusyTimeoutMs = 2000;

// Oracle functions that SQLite lacks, registered so that a query using them prepares. Queries
// are only prepared, never run, but each answers something sensible all the same.
void FirstNotNull(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // NVL: answers the first argument that is not NULL, or NULL when all are, so NVL(NULL, 5)
    // gives 5 and NVL(NULL, NULL) gives NULL.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL) {
            sqlite3_result_value(ctx, argv[i]);
            return;
        }
    sqlite3_result_null(ctx);
}

// Answers its first argument unchanged, or NULL when called with no arguments.
void FirstArgument(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc > 0)
        sqlite3_result_value(ctx, argv[0]);
    else
        sqlite3_result_null(ctx);
}

// DECODE(expr, search, result, ..., default)
void Decode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // i walks the search/result pairs from argv[1]; when the count leaves one argument over, i
    // ends on it as the default. DECODE(x, 'a', 1, 'b', 2, 0) has argc 6: the pairs sit at 1-2 and
    // 3-4, the loop stops at i 5, and argv[5] is the default. With argc 5, i also ends at 5, which
    // is not below 5, so the answer is NULL.
    int i = 1;
    // Values are compared by their text form, so 1 and '1' match; a NULL expression or search
    // value never matches.
    for (; i + 1 < argc; i += 2)
        if (sqlite3_value_type(argv[0]) != SQLITE_NULL &&
            sqlite3_value_type(argv[i]) != SQLITE_NULL &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))) ==
                reinterpret_cast<const char*>(sqlite3_value_text(argv[i]))) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    if (i < argc)
        sqlite3_result_value(ctx, argv[i]);
    else
        sqlite3_result_null(ctx);
}

// One row of the table that OpenSqliteDatabase registers, giving the SQL name, the argument count
// and the C body.
struct TOracleFunction {
    const char* name;
    int args;  // -1: any number
    void (*body)(sqlite3_context*, int, sqlite3_value**);
};

// SQLite matches function names without regard to case, so nvl and Nvl reach the same entry.
const TOracleFunction kOracleFunctions[] = {
    {"NVL", 2, FirstNotNull},          {"NVL2", 3, FirstArgument},
    {"DECODE", -1, Decode},            {"GREATEST", -1, FirstArgument},
    {"LEAST", -1, FirstArgument},      {"TO_CHAR", -1, FirstArgument},
    {"TO_DATE", -1, FirstArgument},    {"TO_NUMBER", -1, FirstArgument},
    {"TRUNC", -1, FirstArgument},      {"ADD_MONTHS", 2, FirstArgument},
    {"LAST_DAY", 1, FirstArgument},    {"MONTHS_BETWEEN", 2, FirstArgument},
    {"INITCAP", 1, FirstArgument},     {"LPAD", -1, FirstArgument},
    {"RPAD", -1, FirstArgument},       {"NEXT_DAY", 2, FirstArgument},
    {"CHR", 1, FirstArgument},         {"ASCII", 1, FirstArgument},
    {"MOD", 2, FirstArgument},         {"POWER", 2, FirstArgument},
    {"FLOOR", 1, FirstArgument},       {"CEIL", 1, FirstArgument},
    {"SIGN", 1, FirstArgument},        {"SQRT", 1, FirstArgument},
    {"TRANSLATE", 3, FirstArgument},   {"REGEXP_LIKE", -1, FirstArgument},
    {"REGEXP_SUBSTR", -1, FirstArgument}, {"REGEXP_REPLACE", -1, FirstArgument},
    {"TO_TIMESTAMP", -1, FirstArgument},  {"EXTRACT", -1, FirstArgument},
};

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

class TSqliteDatabase : public IDatabase {
  public:
    explicit TSqliteDatabase(sqlite3* db) : db_(db) {}
    ~TSqliteDatabase() override { sqlite3_close_v2(db_); }

    TDbAnswer Columns(std::string_view relation, std::vector<std::string>* columns) override {
        columns->clear();
        // SQLite has no owners: OWNER.NAME is looked up as NAME.
        const TRelationName name = SplitRelationName(relation);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info(?1)", -1, &stmt,
                               nullptr) != SQLITE_OK)
            return Failure();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time.
        sqlite3_bind_text(stmt, 1, name.name.data(), static_cast<int>(name.name.size()),
                          SQLITE_TRANSIENT);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            columns->push_back(
                AsciiUpper(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
        }
        sqlite3_finalize(stmt);
        // Any step result other than SQLITE_DONE ended the loop on a failure rather than at the
        // last row.
        if (rc != SQLITE_DONE)
            return Failure();
        if (columns->empty())
            return {TDbAnswer::Error, "table or view " + std::string(relation) + " does not exist"};
        return {};
    }

    // Compiles the query without stepping it. Only a missing table or column, recognised by the
    // start of SQLite's message, counts as an error; any other refusal leaves the query unchecked.
    TDbAnswer Prepare(std::string_view query) override {
        const std::string portable = PortableQuery(query);
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db_, portable.c_str(),
                                          static_cast<int>(portable.size()), &stmt, nullptr);
        // sqlite3_finalize accepts the null statement that a failed prepare leaves.
        sqlite3_finalize(stmt);
        if (rc == SQLITE_OK)
            return {};
        const std::string message = sqlite3_errmsg(db_);
        if (StartsWith(message, "no such table") || StartsWith(message, "no such column"))
            return {TDbAnswer::Error, message};
        return {TDbAnswer::Unchecked, message};
    }

  private:
    // A lookup that SQLite itself could not run says nothing about the table, so it is Unchecked.
    TDbAnswer Failure() const { return {TDbAnswer::Unchecked, sqlite3_errmsg(db_)}; }

    sqlite3* db_;
};

}  // namespace

TDbConnection OpenSqliteDatabase(const std::string& path) {
    std::error_code ec;
    // The error_code overload turns a missing or unreadable path into a status instead of an
    // exception.
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status))
        return {nullptr, "no such file: " + path};
    if (fs::is_directory(status))
        return {nullptr, "not a database but a folder: " + path};
    sqlite3* db = nullptr;
    // No URI names: the path is taken as written.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        // db stays null only when SQLite could not allocate it; otherwise it holds the message and
        // must still be closed.
        std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return {nullptr, reason + ": " + path};
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    for (const TOracleFunction& f : kOracleFunctions)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, f.body, nullptr, nullptr, nullptr);
    // Opening is lazy: reading the schema proves that the file is a database.
    char* error = nullptr;
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, &error) !=
        SQLITE_OK) {
        std::string reason = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        sqlite3_close_v2(db);
        // A file that is not a database fails here with SQLite's message, which is shortened
        // before the path is added.
        if (reason == "file is not a database")
            reason = "not a database";
        return {nullptr, reason + ": " + path};
    }
    // The handle now belongs to TSqliteDatabase, whose destructor closes it.
    return {std::make_unique<TSqliteDatabase>(db), {}};
}
