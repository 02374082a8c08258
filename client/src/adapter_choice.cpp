/*
 * Reads the adapters registered under the Open API category from the class registry and turns them
 * into the forms users see and type: a lookup by name for the command line, listing lines, and the
 * options dialog's list. FindAdapter tries the class identifier first, then the library file's
 * base name. Only when both miss does it create each adapter to ask its Open API library name, so
 * the costly step runs last. FillAdapterList, ChosenAdapter and PutAdapterChoiceIntoEffect form
 * the dialog's path: fill the list, map the OK index to a class identifier, then switch the
 * program-wide client and store the selection.
 */
#include "client/adapter_choice.h"

#include <algorithm>
#include <filesystem>

#include "client/qlt_open_api.h"
#include "platform/com_server.h"
#include "platform/guid.h"
#include "platform/registry.h"
#include "typelib/qlt_interfaces.h"

namespace {

// Works on a copy, so callers can upper-case both sides of a comparison without changing their own
// strings.
std::string Upper(std::string text) {
    // ASCII letters only: the C library's toupper follows the locale.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Takes the file name without directories and cuts it at its first dot: "dir/qltf10.dll" gives
// "qltf10", "a.b.dll" gives "a", and an empty path gives an empty name.
std::string LibraryBaseName(const std::string& file) {
    std::string name = std::filesystem::path(file).filename().string();
    return name.substr(0, name.find('.'));
}

// The Open API library name that the adapter answers, or empty when it cannot be created.
std::string OpenApiLibraryName(const std::string& classId) {
    // An identifier that does not parse yields empty, and FindAdapter's prefix test matches empty
    // only for an empty name, which is refused before this runs.
    const auto clsid = ParseGuid(classId);
    if (!clsid)
        return {};
    TComPtr<IQltOpenApi> api;
    std::string error;
    try {
        // Creating the object loads the adapter's library. A failed creation, a null object, a
        // failed GetLibName or a standard exception all yield empty, so one bad adapter does not
        // stop the lookup of the others.
        if (Failed(CreateInstance(*clsid, IID_IQltOpenApi, reinterpret_cast<void**>(api.Put()),
                                  &error)) ||
            !api)
            return {};
        std::string name;
        return Failed(api->GetLibName(&name)) ? std::string() : name;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

// Each class of the category becomes one entry. A missing description or InprocServer32 value
// becomes an empty string, so an entry is kept even when its registry data is incomplete.
std::vector<TAdapterInfo> RegisteredAdapters() {
    std::vector<TAdapterInfo> adapters;
    for (const CLSID& clsid : EnumClassesOfCategory(CATID_QltOpenApi)) {
        TAdapterInfo info;
        info.ClassId = GuidToString(clsid);
        const std::string key = "CLSID\\" + info.ClassId;
        info.Description = RegReadString(THive::ClassesRoot, key, "").value_or("");
        info.LibraryFile =
            RegReadString(THive::ClassesRoot, key + "\\InprocServer32", "").value_or("");
        adapters.push_back(std::move(info));
    }
    return adapters;
}

TAdapterLookup FindAdapter(const std::string& name) {
    // An empty name would match an adapter without a library file or one that cannot be loaded.
    if (name.empty())
        return {{}, "no adapter name given"};
    const std::vector<TAdapterInfo> adapters = RegisteredAdapters();
    // Case is ignored by upper-casing the input, and braces are added when missing, so "{abc}" and
    // "abc" both become "{ABC}".
    std::string wanted = Upper(name);
    if (wanted.front() != '{')
        wanted = "{" + wanted + "}";
    // The cheap matches come first and the first hit wins: class identifier, then library base
    // name.
    for (const auto& a : adapters)
        if (a.ClassId == wanted)
            return {a.ClassId, {}};
    for (const auto& a : adapters)
        if (Upper(LibraryBaseName(a.LibraryFile)) == Upper(name))
            return {a.ClassId, {}};
    // The prefix match lets "ifd2f90" name both "ifd2f90" and "ifd2f9010"; two or more hits are
    // refused rather than guessed.
    std::vector<const TAdapterInfo*> byOpenApi;
    for (const auto& a : adapters)
        if (Upper(OpenApiLibraryName(a.ClassId)).starts_with(Upper(name)))
            byOpenApi.push_back(&a);
    if (byOpenApi.size() == 1)
        return {byOpenApi.front()->ClassId, {}};

    // Formats each adapter as " base {id} (description);", leaving out the parenthesis when there
    // is no description; each caller then adjusts the final semicolon.
    auto describe = [](const TAdapterInfo& a) {
        return " " + LibraryBaseName(a.LibraryFile) + " " + a.ClassId +
               (a.Description.empty() ? "" : " (" + a.Description + ")") + ";";
    };
    std::string error;
    if (byOpenApi.size() > 1) {
        error = "\"" + name + "\" names the Open API library of more than one adapter:";
        for (const TAdapterInfo* a : byOpenApi)
            error += describe(*a);
        error.back() = ';';
        return {{}, error + " name one of them"};
    }
    error = "unknown adapter \"" + name + "\"";
    if (adapters.empty()) {
        error += "; no adapter is registered (register one with qltregsvr)";
    } else {
        error += "; registered:";
        for (const auto& a : adapters)
            error += describe(a);
        // Drops the semicolon after the last listed adapter.
        error.pop_back();
    }
    return {{}, error};
}

// Two blanks separate the base name from the description, or from the class identifier when the
// description is empty.
std::vector<std::string> AdapterListLines() {
    std::vector<std::string> lines;
    for (const TAdapterInfo& a : RegisteredAdapters())
        lines.push_back(LibraryBaseName(a.LibraryFile) + "  " +
                        (a.Description.empty() ? a.ClassId : a.Description));
    return lines;
}

TAdapterList FillAdapterList(const std::string& selected) {
    TAdapterList list;
    // The "(Demo)" entry sits at index 0, which ChosenAdapter treats as keeping the current
    // selection.
    list.Entries.push_back({"(Demo)", GuidToString(GUID{})});
    for (const CLSID& clsid : EnumClassesOfCategory(CATID_QltOpenApi)) {
        const std::string id = GuidToString(clsid);
        const auto description = RegReadString(THive::ClassesRoot, "CLSID\\" + id, "");
        // Selected stays 0, the "(Demo)" entry, unless a class identifier equals `selected`
        // exactly as text.
        if (id == selected)
            list.Selected = list.Entries.size();
        list.Entries.push_back({description.value_or(id), id});
    }
    return list;
}

std::string ChosenAdapter(const TAdapterList& list, size_t index, const std::string& selected) {
    // Index 0 and an index past the end both return the current selection, so OK on "(Demo)" or on
    // a stale index changes nothing.
    if (index == 0 || index >= list.Entries.size())
        return selected;
    return list.Entries[index].ClassId;
}

void PutAdapterChoiceIntoEffect(const std::string& chosen) {
    // The client is rebuilt only when the choice differs. The selection is set before the rebuild
    // because CreateQltOpenApi reads it to pick the adapter. The registry is written in both
    // cases.
    if (chosen != SelectedAdapter()) {
        SetSelectedAdapter(chosen);
        DestroyQltOpenApi();
        CreateQltOpenApi();
    }
    WriteSelection();
}
