#include "client/object_list.h"

#include "client/qlt_open_api.h"

namespace {

// Runs a call on an object; on failure drops its message, which nobody reports, so that it is
// not taken later as the message of another failure.
bool Call(HRESULT hr) {
    if (Succeeded(hr))
        return true;
    TakeErrorMessage();
    return false;
}

}  // namespace

int32_t ObjectData(IQltObject* obj) {
    int32_t data = 0;
    return obj && Call(obj->GetData(&data)) ? data : 0;
}

std::string ObjectName(IQltObject* obj) {
    std::string name;
    return obj && Call(obj->GetName(&name)) ? name : std::string();
}

std::string ObjectTypeAndName(IQltObject* obj) {
    int32_t type = 0;
    if (obj && !Call(obj->QueryType(&type)))
        type = 0;
    return QltOpenApi().GetFFOName(type) + " " + ObjectName(obj);
}

int TQltObjectList::AddUnique(IQltObject* obj) {
    const int32_t data = ObjectData(obj);
    if (const auto it = byObject_.find(obj); it != byObject_.end())
        return it->second;
    if (const auto it = byData_.find(data); it != byData_.end()) {
        if (ObjectData(items_[static_cast<size_t>(it->second)].Get()) == data)
            return it->second;
        // An entry's GetData changed (a deleted object answers 0): compare with every entry.
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].Get() == obj || ObjectData(items_[i].Get()) == data)
                return static_cast<int>(i);
    }
    const int index = static_cast<int>(items_.size());
    items_.emplace_back(obj);
    byObject_.emplace(obj, index);
    byData_[data] = index;  // a stale entry of that GetData is of no further use
    return index;
}
