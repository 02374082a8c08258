#pragma once

// Choosing the adapter: the installed adapters of the category "QLT Open API", the list that the
// options dialog offers, putting a choice into effect, and finding an adapter by the names a
// user knows it by (the command line's -adapter).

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

// The registered adapter that `name` denotes, any letter case: its class identifier (braces
// optional), the base name of its library file ("qltf10") or its Open API library name
// ("ifd2f10"). An Open API library name denotes every adapter whose library name begins with
// it (ifd2f90 is the library of the 9i build and, as ifd2f9010, of the 10g one), and a name that
// denotes more than one adapter is refused with the list of them. Only Open API library names
// load the adapters' libraries to ask them.
TAdapterLookup FindAdapter(const std::string& name);

// The lines that list the registered adapters for the user, one each: the base name of its
// library file and its description, or its class identifier when it has no description.
std::vector<std::string> AdapterListLines();

// The options dialog's adapter list: its entries and the class identifiers beside them.
struct TAdapterList {
    struct TEntry {
        std::string Text;
        std::string ClassId;  // braced; all zeros for the first entry
    };
    std::vector<TEntry> Entries;
    size_t Selected = 0;
};

// "(Demo)" first, then each adapter of the category in enumeration order, shown by its
// description (its class identifier when the description cannot be read); the entry of the
// selected adapter is selected, else "(Demo)".
TAdapterList FillAdapterList(const std::string& selected);
// The adapter chosen when the dialog closes with OK on entry `index`: that entry's class
// identifier, or `selected` unchanged for "(Demo)" (the dialog never chooses the no-adapter
// mode).
std::string ChosenAdapter(const TAdapterList& list, size_t index, const std::string& selected);
// Puts a confirmed choice into effect once no operation holds objects of the old adapter:
// the same adapter is only written to the registry again; another one replaces the client
// (created for it) and is then written.
void PutAdapterChoiceIntoEffect(const std::string& chosen);
