#pragma once

// Compare options (.qlc): which object types and which properties per type take part in a
// module comparison.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/nv_storage.h"
#include "operations/element_selection.h"

class TCompareOptions {
  public:
    // No type selected; all types and all properties take part; no selection.
    TCompareOptions();

    // False for codes outside 1..GetFFOMax.
    bool IsTypeSelected(int32_t type) const;
    // Ignores codes outside 1..GetFFOMax; recomputes AllTypes.
    void SetType(int32_t type, bool on);

    // Reads the document. Answers false, reading nothing, when its `Library` is not the
    // library of the adapter in use. Creates a selection when there is none.
    bool LoadFrom(TNvStorage& storage);
    // Writes the header, one `Type<n>` key per type code and the selection (when there is one).
    void SaveTo(TNvStorage& storage);

    std::vector<bool> TypeSelected;  // 0..GetFFOMax; entry 0 unused
    bool AllTypes = true;
    bool AllProperties = true;
    // Not owned, unless it is OwnedSelection (made by LoadFrom when there was none).
    TElementSelection* Selection = nullptr;
    std::unique_ptr<TElementSelection> OwnedSelection;

  private:
    void UpdateAllTypes();
};
