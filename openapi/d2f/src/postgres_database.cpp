// The PostgreSQL backend, through libpq.

#include <dlfcn.h>
#include <libpq-fe.h>

#include <string>

#include "database.h"

namespace {

// libpq is loaded at the first PostgreSQL connection, not with the Open API: it brings some
// twenty libraries (TLS, Kerberos, LDAP) whose loading every run that only reads modules
// would pay for at start-up.
// clang-format off
#define QLT_PQ_FUNCTIONS(X)                                                                \
    X(PQclear) X(PQconnectdbParams) X(PQerrorMessage) X(PQexecParams) X(PQfinish)          \
    X(PQgetvalue) X(PQntuples) X(PQprepare) X(PQresultErrorField) X(PQresultErrorMessage) \
    X(PQresultStatus) X(PQstatus)
// clang-format on

struct TLibPq {
#define QLT_PQ_POINTER(name) decltype(&::name) name = nullptr;
    QLT_PQ_FUNCTIONS(QLT_PQ_POINTER)
#undef QLT_PQ_POINTER
    // Why libpq cannot be used; empty when it can.
    std::string failure;
};

const TLibPq& LibPq() {
    static const TLibPq lib = [] {
        TLibPq pq;
        const std::string library = "the PostgreSQL client library libpq.so.5";
        void* handle = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            pq.failure = library + " could not be loaded: " + (why ? why : "not found");
            return pq;
        }
#define QLT_PQ_BIND(name)                                                \
    pq.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    if (!pq.name && pq.failure.empty())                                  \
        pq.failure = library + " has no " #name;
        QLT_PQ_FUNCTIONS(QLT_PQ_BIND)
#undef QLT_PQ_BIND
        return pq;
    }();
    return lib;
}

// Seconds to wait for the server, and the time limit of each look-up in milliseconds (a
// table locked by another session must not stop the compile).
constexpr const char* kConnectTimeout = "5";
constexpr const char* kSessionOptions =
    "-c statement_timeout=5000 -c lock_timeout=5000 -c default_transaction_read_only=on";

// The first line of a libpq message, without "ERROR:  " and the line end.
std::string FirstLine(const char* message) {
    std::string text = message ? message : "";
    for (const char* prefix : {"ERROR:  ", "FATAL:  "})
        if (text.starts_with(prefix))
            text.erase(0, std::string(prefix).size());
    text = text.substr(0, text.find('\n'));
    return text.empty() ? "no answer from the server" : text;
}

class TPostgresDatabase : public IDatabase {
  public:
    explicit TPostgresDatabase(PGconn* conn) : conn_(conn) {}
    ~TPostgresDatabase() override { LibPq().PQfinish(conn_); }

    TDbAnswer Columns(std::string_view relation, std::vector<std::string>* columns) override {
        columns->clear();
        const TRelationName name = SplitRelationName(relation);
        // Unquoted names match whatever case the server folded them to; without an owner the
        // schemas of the search path are looked in.
        static const char* kQuery =
            "SELECT upper(column_name) FROM information_schema.columns"
            " WHERE (CASE WHEN $3 = 'q' THEN table_name = $1 ELSE upper(table_name) = $1 END)"
            "   AND (CASE WHEN $2 = '' THEN table_schema = ANY (current_schemas(false))"
            "             ELSE upper(table_schema) = upper($2) END)"
            " ORDER BY ordinal_position";
        const char* params[] = {name.name.c_str(), name.owner.c_str(), name.quoted ? "q" : "u"};
        PGresult* result =
            LibPq().PQexecParams(conn_, kQuery, 3, nullptr, params, nullptr, nullptr, 0);
        if (LibPq().PQresultStatus(result) != PGRES_TUPLES_OK) {
            TDbAnswer answer{TDbAnswer::Unchecked, FirstLine(LibPq().PQresultErrorMessage(result))};
            LibPq().PQclear(result);
            return answer;
        }
        for (int row = 0; row < LibPq().PQntuples(result); ++row)
            columns->push_back(LibPq().PQgetvalue(result, row, 0));
        LibPq().PQclear(result);
        if (columns->empty())
            return {TDbAnswer::Error, "table or view " + std::string(relation) + " does not exist"};
        return {};
    }

    TDbAnswer Prepare(std::string_view query) override {
        const std::string portable = PortableQuery(query);
        PGresult* result = LibPq().PQprepare(conn_, "", portable.c_str(), 0, nullptr);
        TDbAnswer answer;
        if (LibPq().PQresultStatus(result) != PGRES_COMMAND_OK) {
            const char* state = LibPq().PQresultErrorField(result, PG_DIAG_SQLSTATE);
            const std::string code = state ? state : "";
            // 42P01 undefined table, 42703 undefined column.
            answer.kind =
                code == "42P01" || code == "42703" ? TDbAnswer::Error : TDbAnswer::Unchecked;
            answer.message = FirstLine(LibPq().PQresultErrorMessage(result));
        }
        LibPq().PQclear(result);
        return answer;
    }

  private:
    PGconn* conn_;
};

}  // namespace

TDbConnection OpenPostgresDatabase(const std::string& address, const std::string& user,
                                   const std::string& password) {
    // The parts go to libpq as separate values, never pasted into one text, so that nothing in
    // the user or password can change the address.
    std::vector<const char*> keys = {"dbname", "connect_timeout", "options",
                                     "fallback_application_name"};
    std::vector<const char*> values = {address.c_str(), kConnectTimeout, kSessionOptions,
                                       "quillet"};
    if (!user.empty()) {
        keys.push_back("user");
        values.push_back(user.c_str());
    }
    if (!password.empty()) {
        keys.push_back("password");
        values.push_back(password.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    if (!LibPq().failure.empty())
        return {nullptr, LibPq().failure};
    PGconn* conn = LibPq().PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn)
        return {nullptr, "out of memory"};
    if (LibPq().PQstatus(conn) != CONNECTION_OK) {
        std::string reason = FirstLine(LibPq().PQerrorMessage(conn));
        LibPq().PQfinish(conn);
        return {nullptr, reason};
    }
    return {std::make_unique<TPostgresDatabase>(conn), {}};
}
