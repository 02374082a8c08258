/*
 * Hides the password of a user/password@database connect string before it reaches the log, both in
 * the echoed string and in the failure text the API returns.
 */
#include "operations/connect_string.h"

#include "client/qlt_open_api.h"
#include "core/context.h"

std::string MaskedConnect(const std::string& connect) {
    const size_t slash = connect.find('/');
    const size_t firstAt = connect.find('@');
    // A "/" after the first "@" belongs to the database part ("scott@host:1521/orcl").
    if (slash == std::string::npos || (firstAt != std::string::npos && firstAt < slash))
        return connect;
    // The password runs to the last "@", so a quoted password with "@" stays hidden too.
    const size_t lastAt = connect.rfind('@');
    const size_t end = lastAt != std::string::npos && lastAt > slash ? lastAt : connect.size();
    if (end == slash + 1)
        return connect;
    return connect.substr(0, slash + 1) + "****" + connect.substr(end);
}

void LogConnectFailure(TContextBase& ctx, const std::string& connect) {
    ctx.Log("Cannot connect to Oracle (" + MaskedConnect(connect) + ")");
    std::string reason = QltOpenApi().FailureReason();
    if (reason.empty())
        return;
    const size_t slash = connect.find('/');
    const size_t at = connect.rfind('@');
    if (slash != std::string::npos && at != std::string::npos && at > slash + 1) {
        const std::string password = connect.substr(slash + 1, at - slash - 1);
        // The search resumes four characters later, past the mask just inserted.
        for (size_t p = reason.find(password); p != std::string::npos;
             p = reason.find(password, p + 4))
            reason.replace(p, password.size(), "****");
    }
    ctx.Log(reason);
}
