#pragma once

// Finding a registered adapter by the names a user knows it by, for choosing it outside the
// options dialog (the command line's -adapter).

#include <string>
#include <vector>

struct TAdapterInfo {
    std::string ClassId;      // braced GUID text
    std::string Description;  // the class's default value under CLSID
    std::string LibraryFile;  // InprocServer32
};

// The adapters registered in the category "QLT Open API", in registration order.
std::vector<TAdapterInfo> RegisteredAdapters();

struct TAdapterLookup {
    std::string ClassId;  // empty when nothing matched
    std::string Error;    // why, naming the adapters there are
};

// The registered adapter that `name` denotes: its class identifier (braces optional), the base
// name of its library file ("qltf10") or its Open API library name ("ifd2f10"), any letter
// case. Only the last kind loads the adapters' libraries to ask them.
TAdapterLookup FindAdapter(const std::string& name);
