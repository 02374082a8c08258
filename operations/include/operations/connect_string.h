#pragma once

#include <string>

class TContextBase;

// The connect string as log lines show it: the password replaced by "****"
// ("scott/tiger@orcl" -> "scott/****@orcl"); a string without a password is unchanged.
std::string MaskedConnect(const std::string& connect);

// Logs "Cannot connect to Oracle (" + the masked connect string + ")" and, on the next line,
// the reason the client was given (with any password in it masked too).
void LogConnectFailure(TContextBase& ctx, const std::string& connect);
