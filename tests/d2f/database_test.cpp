// The databases behind a connected context: connecting, table and column look-ups and query
// checks, in SQLite and in a private PostgreSQL server.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

#include "database.h"
#include "postgres_server.h"
#include "shop_schema.h"
#include "support/temp_dir.h"

namespace {

// Fixture giving each test a fresh temporary folder with shop.db built by CreateSqliteShop before
// the test body runs.
class TSqliteShop : public testing::Test {
  protected:
    // ASSERT here ends the test before its body when the shop database cannot be built.
    void SetUp() override { ASSERT_TRUE(CreateSqliteShop(db_)); }
    // Connects with a fixed login to the fixture's file. A failed connection is reported with its
    // reason through EXPECT, because gtest's ASSERT macros only work in functions returning void,
    // and the null pointer is then handed back.
    std::unique_ptr<IDatabase> Open() {
        TDbConnection c = OpenDatabase("scott/tiger@" + db_);
        EXPECT_TRUE(c.database) << c.reason;
        return std::move(c.database);
    }
    TTempDir dir_;
    // Built from dir_, so it must stay declared after dir_, since members are constructed in
    // declaration order.
    std::string db_ = dir_.File("shop.db");
};

// Every connect string here must fail, and the reason must match word for word, so any change to a
// reason's wording has to change this table too.
TEST_F(TSqliteShop, ConnectFailuresTellTheReason) {
    // A file that exists and can be read but holds no database, for the "not a database" case.
    WriteFileText(dir_.File("notes.txt"), "not a database at all, but long enough to be read");
    // Makes the temporary folder the place where databases.conf is read, for the rest of this
    // test.
    TScopedEnv home("QUILLET_HOME", dir_.Path().string());
    // The alias file holds a comment line, an indented alias "gone" naming a file that is never
    // created, and an alias "empty" with no value. The case "GONE" shows that alias names match
    // regardless of case.
    WriteFileText(dir_.File("databases.conf"), "# aliases\n gone = " + dir_.File("gone.db") +
                                                   "\nempty =\n");
    const struct {
        std::string connect, reason;
    } kCases[] = {
        {"scott/tiger", "no database given (user/password@database)"},
        {"scott/tiger@ ", "no database given (user/password@database)"},
        {"scott/tiger@" + dir_.File("missing.db"), "no such file: " + dir_.File("missing.db")},
        {"scott/tiger@" + dir_.Path().string(),
         "not a database but a folder: " + dir_.Path().string()},
        {"scott/tiger@" + dir_.File("notes.txt"), "not a database: " + dir_.File("notes.txt")},
        {"scott/tiger@GONE", "no such file: " + dir_.File("gone.db")},
        {"scott/tiger@empty", "the alias empty in databases.conf names no database"},
    };
    // No database may come back from a failed connect, and the reason is compared exactly.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.connect);
        const TDbConnection connection = OpenDatabase(c.connect);
        EXPECT_FALSE(connection.database);
        EXPECT_EQ(connection.reason, c.reason);
    }
}

TEST_F(TSqliteShop, AliasesAndPasswordsWithAt) {
    TScopedEnv home("QUILLET_HOME", dir_.Path().string());
    WriteFileText(dir_.File("databases.conf"), "Shop = " + db_ + "\n");
    // The alias is written "Shop" in the file but looked up as "shop" here and "SHOP" below.
    EXPECT_TRUE(OpenDatabase("scott/tiger@shop").database);
    EXPECT_TRUE(OpenDatabase("scott/ti@ger@SHOP").database);  // the password runs to the last @
}

// Columns come back upper-cased and in table order, for a plain name, a schema-qualified name, a
// view and a quoted name with doubled quotes. A misspelt name and an injection attempt give Error
// and leave the vector empty.
TEST_F(TSqliteShop, TablesAndColumns) {
    const auto db = Open();
    const struct {
        const char* relation;
        TDbAnswer::TKind kind;
        const char* columns;
    } kCases[] = {
        {"customers", TDbAnswer::Ok, "CUST_NO NAME ACTIVE CREATED "},
        {"SCOTT.CUSTOMERS", TDbAnswer::Ok, "CUST_NO NAME ACTIVE CREATED "},
        {"active_customers", TDbAnswer::Ok, "CUST_NO NAME "},
        {"\"Odd \"\"Name\"\"\"", TDbAnswer::Ok, "ID "},
        {"custmers", TDbAnswer::Error, ""},
        {"x'); DROP TABLE customers; --", TDbAnswer::Error, ""},
    };
    // Each column is joined with a trailing space, so two columns give "CUST_NO NAME " and none
    // give "".
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.relation);
        std::vector<std::string> columns;
        const TDbAnswer answer = db->Columns(c.relation, &columns);
        EXPECT_EQ(answer.kind, c.kind) << answer.message;
        std::string joined;
        for (const std::string& column : columns)
            joined += column + " ";
        EXPECT_EQ(joined, c.columns);
    }
    std::vector<std::string> columns;
    // The vector is reused across calls, and only the message and the kind are checked from here
    // on.
    EXPECT_EQ(db->Columns("custmers", &columns).message, "table or view custmers does not exist");
    EXPECT_EQ(db->Columns("customers", &columns).kind, TDbAnswer::Ok);  // still there
}

// One query and the kind Prepare must answer for it; the same table is run against SQLite and
// against PostgreSQL.
struct TQueryCase {
    const char* name;
    const char* query;
    TDbAnswer::TKind kind;
};

// Oracle's functions and pseudo-columns are no error; missing tables and columns are; what
// the backend cannot parse is left unchecked.
const TQueryCase kQueries[] = {
    {"oracle functions",
     "SELECT nvl(name, '-'), decode(active, 'Y', 'yes', 'no'), to_char(created, 'YYYY') FROM "
     "customers WHERE created < SYSDATE AND ROWNUM < 10",
     TDbAnswer::Ok},
    {"dual, sequences and binds", "SELECT cust_seq.nextval, :cust.name, USER FROM dual",
     TDbAnswer::Ok},
    {"outer join marker",
     "SELECT c.name FROM customers c, active_customers a WHERE c.cust_no = a.cust_no(+)",
     TDbAnswer::Ok},
    {"missing table", "SELECT name FROM custmers", TDbAnswer::Error},
    {"missing column", "SELECT nmae FROM customers", TDbAnswer::Error},
    {"not a query the backend parses", "SELEC name FROM customers", TDbAnswer::Unchecked},
};

// Every shared query goes through Prepare on SQLite, and its kind must match the table exactly.
TEST_F(TSqliteShop, Queries) {
    const auto db = Open();
    for (const TQueryCase& c : kQueries) {
        SCOPED_TRACE(c.name);
        const TDbAnswer answer = db->Prepare(c.query);
        EXPECT_EQ(answer.kind, c.kind) << answer.message;
    }
    // The message passes on the backend's own wording, which differs from the PostgreSQL wording
    // checked further down.
    EXPECT_EQ(db->Prepare("SELECT name FROM custmers").message, "no such table: custmers");
}

// A second connection holds an exclusive transaction that creates a table, so the look-up meets a
// locked database. It must answer Unchecked with "database is locked" rather than Error, and must
// return within ten seconds instead of waiting on the lock.
TEST_F(TSqliteShop, ALockedDatabaseIsAnswerWithinTheTimeLimit) {
    const auto db = Open();
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE; CREATE TABLE t (x);", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> columns;
    const TDbAnswer answer = db->Columns("customers", &columns);
    EXPECT_EQ(answer.kind, TDbAnswer::Unchecked);
    EXPECT_EQ(answer.message, "database is locked");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The rollback releases the lock and discards the table t before the writer's connection
    // closes.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
}

// Oracle-only parts are rewritten: "FROM dual" is dropped, nvl becomes COALESCE, a bind becomes
// NULL, a sequence's nextval becomes 1, sysdate becomes CURRENT_TIMESTAMP, rownum becomes 1 and
// "(+)" is removed. Quoted text and quoted names are kept, and a "--" comment is cut up to its
// newline. For example, "SELECT 1 FROM dual" becomes "SELECT 1 ", keeping the space before FROM.
TEST(PortableQuery, Rewrites) {
    const struct {
        const char* oracle;
        const char* portable;
    } kCases[] = {
        {"SELECT 1 FROM dual", "SELECT 1 "},
        {"SELECT nvl(a, :blk.b) FROM t", "SELECT COALESCE(a, NULL) FROM t"},
        {"SELECT s.nextval, sysdate FROM Dual WHERE rownum = 1",
         "SELECT 1, CURRENT_TIMESTAMP  WHERE 1 = 1"},
        {"SELECT 'sysdate :x', \"DUAL\" FROM t -- nvl(\n", "SELECT 'sysdate :x', \"DUAL\" FROM t \n"},
        {"WHERE a.x = b.y(+)", "WHERE a.x = b.y"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(PortableQuery(c.oracle), c.portable) << c.oracle;
}

// Starts a private server and loads the shop schema. It checks that a wrong password fails with
// PostgreSQL's own reason, then connects through an alias and repeats the SQLite checks.
TEST(PostgresBackend, ConnectTablesAndQueries) {
    TPostgresServer server;
    ASSERT_TRUE(server.IsStarted()) << server.Log();
    ASSERT_TRUE(server.Exec(kShopSchema));

    // The correct password for qlt is "secret", so this login must be refused.
    const TDbConnection wrong = OpenDatabase("qlt/wrong@" + server.Address());
    EXPECT_FALSE(wrong.database);
    EXPECT_NE(wrong.reason.find("password authentication failed for user \"qlt\""),
              std::string::npos)
        << wrong.reason;

    TTempDir home;
    TScopedEnv env("QUILLET_HOME", home.Path().string());
    WriteFileText(home.File("databases.conf"), "pgshop = " + server.Address() + "\n");
    TDbConnection connection = OpenDatabase("qlt/secret@pgshop");
    ASSERT_TRUE(connection.database) << connection.reason;
    IDatabase& db = *connection.database;

    std::vector<std::string> columns;
    // Unquoted names fold case here too, so "Customers" finds the table and its columns come back
    // upper-cased as in SQLite. A quoted name must match exactly, which is why "\"CUSTOMERS\"" is
    // not found.
    EXPECT_EQ(db.Columns("Customers", &columns).kind, TDbAnswer::Ok);
    EXPECT_EQ(columns, (std::vector<std::string>{"CUST_NO", "NAME", "ACTIVE", "CREATED"}));
    EXPECT_EQ(db.Columns("public.active_customers", &columns).kind, TDbAnswer::Ok);
    EXPECT_EQ(db.Columns("\"Odd \"\"Name\"\"\"", &columns).kind, TDbAnswer::Ok);
    EXPECT_EQ(db.Columns("\"CUSTOMERS\"", &columns).kind, TDbAnswer::Error);  // quoted: exact
    EXPECT_EQ(db.Columns("x'); DROP TABLE customers; --", &columns).kind, TDbAnswer::Error);

    // The shared queries run unchanged, and only the first one's expected kind differs on this
    // backend.
    for (const TQueryCase& c : kQueries) {
        SCOPED_TRACE(c.name);
        const TDbAnswer answer = db.Prepare(c.query);
        // PostgreSQL has no DECODE: the first query cannot be checked there, which is no error.
        const TDbAnswer::TKind kind =
            std::string(c.name) == "oracle functions" ? TDbAnswer::Unchecked : c.kind;
        EXPECT_EQ(answer.kind, kind) << answer.message;
    }
    // PostgreSQL reports the missing relation in its own words and quotes the name.
    EXPECT_EQ(db.Prepare("SELECT name FROM custmers").message,
              "relation \"custmers\" does not exist");
}

}  // namespace
