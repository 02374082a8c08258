#pragma once

// Generated forms of realistic shape for the benchmarks, built from the sample form.

#include <cstddef>
#include <string>

// The whole content of `file`; empty when it cannot be read.
std::string ReadText(const std::string& file);

// A form of about `bytes` built from the sample form `sample`: its module-level objects that
// other objects refer to (blocks, canvases, LOVs, record groups, program units) are repeated
// with a suffix on their names and on every reference to them, so that each copy is a
// complete set of blocks with their items, triggers, relations, canvases with tab pages and
// graphics, LOVs and record groups; the rest of the module (alerts, the attached library,
// module triggers, visual attributes, the window) stays once. `moduleName`, when given,
// replaces the form module's name.
std::string GenerateForm(const std::string& sample, size_t bytes,
                         const std::string& moduleName = {});
