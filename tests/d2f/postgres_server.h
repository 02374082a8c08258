#pragma once

// A private PostgreSQL server for one test: a data folder and a Unix socket in a temporary
// folder, no TCP port, a password login "qlt" / "secret"; stopped and removed at the end. Run
// as root, the server runs as the postgres user (the server refuses to run as root).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

class TPostgresServer {
  public:
    TPostgresServer() {
        const std::string bin = CommandOutput("pg_config --bindir");
        const std::string dir = dir_.Path().string();
        as_ = geteuid() == 0 ? "runuser -u postgres -- " : "";
        if (!as_.empty() && std::system(("chown postgres " + dir).c_str()) != 0)
            return;
        WriteFileText(dir_.File("pw"), "secret\n");
        ctl_ = bin + "/pg_ctl -D " + dir + "/data";
        const std::string initdb = as_ + bin + "/initdb -D " + dir +
                                   "/data -U qlt --auth=scram-sha-256 --pwfile=" + dir +
                                   "/pw -E UTF8 --no-sync > " + dir + "/initdb.log 2>&1";
        if (std::system(initdb.c_str()) != 0)
            return;
        const std::string start = as_ + ctl_ + " -l " + dir + "/server.log -w -o \"-k " + dir +
                                  " -c listen_addresses='' -c fsync=off\" start > /dev/null";
        started_ = std::system(start.c_str()) == 0;
    }
    ~TPostgresServer() {
        if (started_)
            (void)std::system((as_ + ctl_ + " -m immediate -w stop > /dev/null").c_str());
    }
    TPostgresServer(const TPostgresServer&) = delete;
    TPostgresServer& operator=(const TPostgresServer&) = delete;

    bool IsStarted() const { return started_; }
    // The server's log, for a failure message.
    std::string Log() const { return ReadFileText(dir_.File("server.log")) + ReadFileText(dir_.File("initdb.log")); }
    // The address of its database "postgres" for a connect string.
    std::string Address() const { return "postgresql:///postgres?host=" + dir_.Path().string(); }

    // Runs SQL statements as the login; false when one fails.
    bool Exec(const std::string& sql) const {
        WriteFileText(dir_.File("script.sql"), sql);
        const std::string psql = "PGPASSWORD=secret psql -X -q -v ON_ERROR_STOP=1 -h " +
                                 dir_.Path().string() + " -U qlt -d postgres -f " +
                                 dir_.File("script.sql") + " > /dev/null";
        return std::system(psql.c_str()) == 0;
    }

  private:
    static std::string CommandOutput(const std::string& command) {
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }

    TTempDir dir_;
    std::string as_;
    std::string ctl_;
    bool started_ = false;
};
