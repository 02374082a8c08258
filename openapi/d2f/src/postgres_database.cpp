// The PostgreSQL backend, through libpq.

#include <libpq-fe.h>

#include <string>

#include "database.h"

namespace {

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
    ~TPostgresDatabase() override { PQfinish(conn_); }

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
        PGresult* result = PQexecParams(conn_, kQuery, 3, nullptr, params, nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            TDbAnswer answer{TDbAnswer::Unchecked, FirstLine(PQresultErrorMessage(result))};
            PQclear(result);
            return answer;
        }
        for (int row = 0; row < PQntuples(result); ++row)
            columns->push_back(PQgetvalue(result, row, 0));
        PQclear(result);
        if (columns->empty())
            return {TDbAnswer::Error, "table or view " + std::string(relation) + " does not exist"};
        return {};
    }

    TDbAnswer Prepare(std::string_view query) override {
        const std::string portable = PortableQuery(query);
        PGresult* result = PQprepare(conn_, "", portable.c_str(), 0, nullptr);
        TDbAnswer answer;
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            const std::string code = state ? state : "";
            // 42P01 undefined table, 42703 undefined column.
            answer.kind =
                code == "42P01" || code == "42703" ? TDbAnswer::Error : TDbAnswer::Unchecked;
            answer.message = FirstLine(PQresultErrorMessage(result));
        }
        PQclear(result);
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
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn)
        return {nullptr, "out of memory"};
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string reason = FirstLine(PQerrorMessage(conn));
        PQfinish(conn);
        return {nullptr, reason};
    }
    return {std::make_unique<TPostgresDatabase>(conn), {}};
}
