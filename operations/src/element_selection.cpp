/*
 * Keeps a grid of selected properties per object type. Its size comes from the adapter's highest
 * type and property numbers at construction, and it is stored flat in rows of props_ cells. Row 0
 * holds general selections that apply to every type. The public setters mark Modified. The grid is
 * saved and loaded as one string of '0' and '1' per row.
 */
#include "operations/element_selection.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client/qlt_open_api.h"

namespace {
constexpr const char* kSection = "Elements";
}

TElementSelection::TElementSelection() {
    TQltOpenApi& api = QltOpenApi();
    types_ = std::max(0, api.GetFFOMax() + 1);
    props_ = std::max(0, api.GetFPMax() + 1);
    cells_.assign(static_cast<size_t>(types_) * props_, 0);
}

// Numbers outside the grid read as not selected.
bool TElementSelection::IsSelected(int32_t objType, int32_t propNo) const {
    if (objType < 0 || objType >= types_ || propNo < 0 || propNo >= props_)
        return false;
    return cells_[static_cast<size_t>(objType) * props_ + propNo] != 0;
}

bool TElementSelection::IsSelectedFor(int32_t objType, int32_t propNo) const {
    // A property selected in row 0 counts for every type, while type 0 itself checks only row 0.
    return IsSelected(0, propNo) || (objType > 0 && IsSelected(objType, propNo));
}

// Modified is set even when the numbers are out of range and nothing changes.
void TElementSelection::SetSelected(int32_t objType, int32_t propNo, bool value) {
    Modified = true;
    if (objType < 0 || objType >= types_ || propNo < 0 || propNo >= props_)
        return;
    cells_[static_cast<size_t>(objType) * props_ + propNo] = value ? 1 : 0;
}

bool TElementSelection::IsEmpty() const {
    // A filter asks this for every object of a walk: all cells are 0 when the first is and
    // each equals the next, which memcmp compares many bytes at a time.
    return cells_.empty() || (cells_[0] == 0 && std::memcmp(cells_.data(), cells_.data() + 1,
                                                            cells_.size() - 1) == 0);
}

// Leaves Modified alone, and the public Clear methods set it.
void TElementSelection::ClearRow(int32_t objType) {
    if (objType < 0 || objType >= types_)
        return;
    auto row = cells_.begin() + static_cast<ptrdiff_t>(objType) * props_;
    std::fill(row, row + props_, 0);
}

void TElementSelection::ClearGeneral() {
    ClearRow(0);
    Modified = true;
}

void TElementSelection::ClearType(int32_t objType) {
    ClearRow(objType);
    Modified = true;
}

void TElementSelection::ClearTypes() {
    for (int t = 1; t < types_; ++t)
        ClearRow(t);
    Modified = true;
}

void TElementSelection::ClearAll() {
    ClearGeneral();
    ClearTypes();
}

void TElementSelection::SelectGeneral() {
    if (types_ > 0)
        std::fill(cells_.begin(), cells_.begin() + props_, 1);
    Modified = true;
}

void TElementSelection::SelectTypeProps(int32_t objType) {
    TQltOpenApi& api = QltOpenApi();
    int32_t prop = 0;
    // Asks the adapter for the type's i-th property until it answers false, so the selection
    // follows the adapter's catalogue.
    for (int32_t i = 0; api.GetFFONextFP(objType, i, prop); ++i)
        SetSelected(objType, prop, true);
    Modified = true;
}

void TElementSelection::SelectAllTypeProps() {
    for (int t = 1; t < types_; ++t)
        SelectTypeProps(t);
    Modified = true;
}

void TElementSelection::LoadFrom(TNvStorage& storage) {
    // Clearing first means a shorter stored row leaves its remaining cells off. A longer row is
    // cut to props_, and any character other than '1' reads as off. E.g. with props_ = 4, "11"
    // selects properties 0 and 1 only.
    ClearAll();
    auto section = storage.Section(kSection);
    for (int t = 0; t < types_; ++t) {
        const std::string row = section->ReadString(std::to_string(t), "");
        const size_t n = std::min(row.size(), static_cast<size_t>(props_));
        for (size_t i = 0; i < n; ++i)
            cells_[static_cast<size_t>(t) * props_ + i] = row[i] == '1' ? 1 : 0;
    }
    // Reset because ClearAll marked the selection modified.
    Modified = false;
}

void TElementSelection::SaveTo(TNvStorage& storage) {
    auto section = storage.Section(kSection);
    for (int t = 0; t < types_; ++t) {
        std::string row(static_cast<size_t>(props_), '0');
        for (int p = 0; p < props_; ++p)
            if (cells_[static_cast<size_t>(t) * props_ + p])
                row[p] = '1';
        section->WriteString(std::to_string(t), row);
    }
    Modified = false;
}
