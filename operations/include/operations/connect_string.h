#pragma once

#include <string>

// The connect string as log lines show it: the password replaced by "****"
// ("scott/tiger@orcl" -> "scott/****@orcl"); a string without a password is unchanged.
std::string MaskedConnect(const std::string& connect);
