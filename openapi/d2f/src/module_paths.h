#pragma once

// Where compiling and attaching look for the modules that a module names: PL/SQL libraries
// and the modules of subclass parents are searched beside the module, then in each folder of
// $FORMS_PATH (colon separated).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

enum class TModuleFileKind { Form, Menu, Library, ObjectLibrary };

// The folders searched after the module's own folder.
std::vector<std::filesystem::path> FormsPath();

// The file of a module named `name`: a path or a bare name, with or without its extension.
// A bare name without extension is tried as NAME.ext and as the converter's NAME_ext.xml
// (forms, menus, object libraries), each as written, in lower and in upper case. nullopt when
// no such file exists.
std::optional<std::filesystem::path> FindModuleFile(const std::filesystem::path& moduleDir,
                                                    const std::string& name, TModuleFileKind kind);
