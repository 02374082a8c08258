/*
 * Holds which object types a comparison covers and which properties it compares. Both are saved to
 * and loaded from a document tied to the current adapter library. TypeSelected has one flag per
 * type up to GetFFOMax, and index 0 is never used. AllTypes stays true while no type is selected.
 * The property choice lives in an element selection, which is created here when none was set.
 */
#include "operations/compare_options.h"

#include <algorithm>
#include <string>

#include "client/qlt_open_api.h"
#include "core/document_header.h"

namespace {
constexpr const char* kTypesSection = "ObjectTypes";

std::string TypeKey(int32_t type) {
    return "Type" + std::to_string(type);
}
}  // namespace

TCompareOptions::TCompareOptions()
    : TypeSelected(static_cast<size_t>(std::max(0, QltOpenApi().GetFFOMax() + 1)), false) {}

bool TCompareOptions::IsTypeSelected(int32_t type) const {
    return type > 0 && static_cast<size_t>(type) < TypeSelected.size() && TypeSelected[type];
}

void TCompareOptions::SetType(int32_t type, bool on) {
    if (type > 0 && static_cast<size_t>(type) < TypeSelected.size())
        TypeSelected[type] = on;
    UpdateAllTypes();
}

// An empty vector, or one holding only index 0, also counts as all types.
void TCompareOptions::UpdateAllTypes() {
    AllTypes = std::none_of(TypeSelected.begin() + (TypeSelected.empty() ? 0 : 1),
                            TypeSelected.end(), [](bool on) { return on; });
}

// Returns false and changes nothing when the document was written for another adapter library.
// Types absent from the file read as unselected.
bool TCompareOptions::LoadFrom(TNvStorage& storage) {
    if (ReadDocumentHeader(storage).Library.value_or("") != QltOpenApi().GetLibName())
        return false;
    auto types = storage.Section(kTypesSection);
    for (size_t t = 1; t < TypeSelected.size(); ++t)
        TypeSelected[t] = types->ReadBool(TypeKey(static_cast<int32_t>(t)), false);
    UpdateAllTypes();
    if (!Selection) {
        OwnedSelection = std::make_unique<TElementSelection>();
        Selection = OwnedSelection.get();
    }
    Selection->LoadFrom(storage);
    AllProperties = Selection->IsEmpty();
    return true;
}

void TCompareOptions::SaveTo(TNvStorage& storage) {
    WriteDocumentHeader(storage, QltOpenApi().GetLibName());
    auto types = storage.Section(kTypesSection);
    for (size_t t = 1; t < TypeSelected.size(); ++t)
        types->WriteBool(TypeKey(static_cast<int32_t>(t)), TypeSelected[t]);
    if (Selection) {
        Selection->SaveTo(storage);
        AllProperties = Selection->IsEmpty();
    }
    storage.Flush();
}
