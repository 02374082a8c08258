#include "operations/connect_string.h"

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
