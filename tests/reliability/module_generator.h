#pragma once

// A large form for the tests that need a save to take a while: the sample form CUSTOMERS with
// `alerts` further alerts after its own.

#include <string>

#include "support/temp_dir.h"

inline std::string GenerateLargeForm(const std::string& samplesDir, int alerts) {
    std::string text = ReadFileText(samplesDir + "/customers.fmb");
    const size_t after = text.find('\n', text.find("<Alert ")) + 1;
    std::string more;
    for (int i = 0; i < alerts; ++i)
        more += "      <Alert Name=\"ALERT_" + std::to_string(i) +
                "\" Title=\"Customers\" AlertMessage=\"Message " + std::to_string(i) +
                " about customers\" AlertStyle=\"Note\" DefaultAlertButton=\"Button 1\"/>\n";
    return text.insert(after, more);
}
