#pragma once

// The element selection: which properties an operation looks at, per object type (rows 1 and
// up) and for all types (row 0), sized by the catalogue of the client when created.

#include <cstdint>
#include <vector>

#include "core/nv_storage.h"

class TElementSelection {
  public:
    // Every element cleared; rows 0..GetFFOMax, columns 0..GetFPMax.
    TElementSelection();

    int TypeCount() const { return types_; }
    int PropCount() const { return props_; }

    // False outside the matrix.
    bool IsSelected(int32_t objType, int32_t propNo) const;
    // Row 0 has the property, or the type is in the matrix and its row has it.
    bool IsSelectedFor(int32_t objType, int32_t propNo) const;
    // Ignores elements outside the matrix.
    void SetSelected(int32_t objType, int32_t propNo, bool value);
    bool IsEmpty() const;

    void ClearGeneral();
    void ClearType(int32_t objType);
    void ClearTypes();
    void ClearAll();
    void SelectGeneral();
    // Selects in the type's row every property the catalogue lists for the type.
    void SelectTypeProps(int32_t objType);
    void SelectAllTypeProps();

    // Section `Elements`: one key per type, a text of "0" and "1" per property.
    void LoadFrom(TNvStorage& storage);
    void SaveTo(TNvStorage& storage);

    bool Modified = false;

  private:
    void ClearRow(int32_t objType);

    int types_ = 0;
    int props_ = 0;
    std::vector<uint8_t> cells_;  // row-major
};
