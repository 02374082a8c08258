/*
 * Finds the file of a module that another module names. FindModuleFile expands a path or bare name
 * into candidate file names through Candidates, tries them in the module's own folder and then in
 * each FORMS_PATH folder, and returns the first regular file. FormsPath splits the environment
 * variable at colons and drops empty entries.
 */
#include "module_paths.h"

#include <algorithm>
#include <cstdlib>

#include "openapi/ascii_case.h"

namespace fs = std::filesystem;

namespace {

// Gives the lower case extension for each kind; the empty string is reached only for a value
// outside the enum.
const char* Extension(TModuleFileKind kind) {
    switch (kind) {
        case TModuleFileKind::Form:
            return "fmb";
        case TModuleFileKind::Menu:
            return "mmb";
        case TModuleFileKind::Library:
            return "pll";
        case TModuleFileKind::ObjectLibrary:
            return "olb";
    }
    return "";
}

// The error_code overload keeps a missing or unreadable path from throwing, and any failure counts
// as not a file.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The file names a module name may have, in the order they are tried.
std::vector<std::string> Candidates(const std::string& name, TModuleFileKind kind) {
    std::vector<std::string> names;
    const std::string ext = Extension(kind);
    const bool hasExtension = fs::path(name).has_extension();
    for (const std::string& n : {name, AsciiLower(name), AsciiUpper(name)}) {
        if (hasExtension) {
            names.push_back(n);
            continue;
        }
        // A name counts as upper case only if it has a letter and no lower case one. So "ABC" gets
        // "FMB", while "abc" and "123" keep "fmb". For the form "Emp" the candidates are Emp.fmb,
        // Emp_fmb.xml, emp.fmb, emp_fmb.xml, EMP.FMB and EMP_FMB.xml.
        const bool upper = n == AsciiUpper(n) && n != AsciiLower(n);
        names.push_back(n + "." + (upper ? AsciiUpper(ext) : ext));
        if (kind != TModuleFileKind::Library)
            names.push_back(n + "_" + (upper ? AsciiUpper(ext) : ext) + ".xml");
    }
    // The lower and upper case variants often equal the name as written. Duplicates are dropped,
    // keeping the first place, so no file is checked twice.
    std::vector<std::string> unique;
    for (const std::string& n : names)
        if (std::find(unique.begin(), unique.end(), n) == unique.end())
            unique.push_back(n);
    return unique;
}

}  // namespace

std::vector<fs::path> FormsPath() {
    std::vector<fs::path> folders;
    const char* value = std::getenv("FORMS_PATH");
    if (!value)
        return folders;
    std::string text = value;
    size_t start = 0;
    // Running up to and including size also takes the segment after the last colon. For example,
    // "a::b:" yields a and b.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(':', start), text.size());
        if (end > start)
            folders.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

std::optional<fs::path> FindModuleFile(const fs::path& moduleDir, const std::string& name,
                                       TModuleFileKind kind) {
    if (name.empty())
        return std::nullopt;
    const fs::path given(name);
    // A name with a folder part is looked for only in that one folder; a relative one is taken
    // from the module's folder, and FORMS_PATH is not searched.
    if (given.has_parent_path()) {
        // A path: as written, then with the extension added.
        const fs::path base = given.is_absolute() ? given : moduleDir / given;
        for (const std::string& candidate : Candidates(base.filename().string(), kind))
            if (IsFile(base.parent_path() / candidate))
                return base.parent_path() / candidate;
        return std::nullopt;
    }
    // The module's own folder comes first, so a file there wins over a file of the same name in
    // FORMS_PATH.
    std::vector<fs::path> folders{moduleDir};
    for (fs::path& folder : FormsPath())
        folders.push_back(std::move(folder));
    for (const fs::path& folder : folders)
        for (const std::string& candidate : Candidates(name, kind))
            if (IsFile(folder / candidate))
                return folder / candidate;
    return std::nullopt;
}
