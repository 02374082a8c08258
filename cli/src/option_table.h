#pragma once

// The options of the command line: one table from which the parser, the usage text and the
// close-match suggestions for mistyped options all come.

#include <string>
#include <vector>

class TCliRun;

// An option as it stands on the command line.
struct TOptionUse {
    std::string token;  // the option as typed, for messages ("-find", "/EXEC", "-find=x")
    std::string value;  // its value; empty for an option without one
};

using TOptionHandler = void (*)(TCliRun& run, const TOptionUse& use);

// When an option acts. Options act wherever they stand: the adapter is chosen first, then the
// documents are read in their order, and then every other option and file argument is applied
// in its order on top of them, so that an option always overrides a document.
enum class TOptionStage { Adapter, Document, Setting };

// Where the usage text shows an option: a line of its own, indented under the line before,
// at the end after the file kinds, or not at all.
enum class TUsageLayout { Top, Sub, Footer, Hidden };

struct TOption {
    const char* names;    // its names without "-", separated by "|"; typed in any case
    const char* value;    // the name of its value in the usage text; nullptr: it takes none
    const char* missing;  // the message when the value is missing; "{}" is the option as typed
    TOptionStage stage;
    TUsageLayout layout;
    const char* syntax;  // the usage text's left column; nullptr: the names, value after the first
    const char* help;    // the usage text's right column
    TOptionHandler handler;
};

// The option of that name (without "-", any case); nullptr for none.
const TOption* FindOption(const std::string& name);
// Every name of every option, with "-" before it, for close-match suggestions.
std::vector<std::string> OptionNames();
// The usage text, one line per entry.
std::vector<std::string> UsageLines();
