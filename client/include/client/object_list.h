#pragma once

// Small helpers for adapter objects.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/com.h"
#include "typelib/qlt_interfaces.h"

// The object's identity handle (GetData); 0 for none or when the call fails.
int32_t ObjectData(IQltObject* obj);
// The object's name; empty when it has none or the call fails.
std::string ObjectName(IQltObject* obj);
// The display name of the object's type, a blank and the object's name.
std::string ObjectTypeAndName(IQltObject* obj);

// An ordered list of objects without two entries for the same Forms object.
class TQltObjectList {
  public:
    // The index of the entry that denotes the same Forms object as `obj` (the same reference or
    // the same GetData), or the index at which `obj` is appended.
    int AddUnique(IQltObject* obj);

    int Count() const { return static_cast<int>(items_.size()); }
    IQltObject* operator[](int index) const { return items_[index].Get(); }
    void Clear() {
        items_.clear();
        byObject_.clear();
        byData_.clear();
    }

  private:
    std::vector<TComPtr<IQltObject>> items_;
    // The first entry of each reference and of each GetData, so that a walk that lists many
    // objects does not compare each with all before it.
    std::unordered_map<IQltObject*, int> byObject_;
    std::unordered_map<int32_t, int> byData_;
};
