#pragma once

// Compiling a module: the PL/SQL of its triggers, program units and menu item commands, the
// objects and bind references it names, and, with a database, the tables, columns and queries
// it uses. The findings become the error listing NAME.err; without errors the compiled module
// NAME.fmx / NAME.mmx is written.

#include <filesystem>
#include <string>
#include <vector>

#include "openapi/generation.h"
#include "openapi/module_context.h"

class IDatabase;

struct TCompileFinding {
    bool isError = true;  // false: a warning, which does not fail the compile
    std::string path;     // BLOCK.ITEM.TRIGGER; the module's name for the module itself
    std::string type;     // constant name of the object's type
    int line = 0;         // 0 when the finding has no place in a text
    int column = 0;
    std::string message;
};

// The findings of one module, in walk order. `db` may be null (no database checks).
std::vector<TCompileFinding> CheckModule(TContext& model, THandle module,
                                         const std::filesystem::path& modulePath, IDatabase* db);

// The error listing: a header line, one line per finding, a summary line.
std::string ErrorListing(const std::string& moduleName, const std::string& sourceName,
                         bool withDatabase, const std::vector<TCompileFinding>& findings,
                         const std::string& compiledName);
