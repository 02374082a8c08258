#include "client/object_list.h"

#include "client/qlt_open_api.h"

int32_t ObjectData(IQltObject* obj) {
    int32_t data = 0;
    if (obj)
        obj->GetData(&data);
    return data;
}

std::string ObjectName(IQltObject* obj) {
    std::string name;
    if (obj)
        obj->GetName(&name);
    return name;
}

std::string ObjectTypeAndName(IQltObject* obj) {
    int32_t type = 0;
    if (obj)
        obj->QueryType(&type);
    return QltOpenApi().GetFFOName(type) + " " + ObjectName(obj);
}

int TQltObjectList::AddUnique(IQltObject* obj) {
    const int32_t data = ObjectData(obj);
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Get() == obj || ObjectData(items_[i].Get()) == data)
            return static_cast<int>(i);
    items_.emplace_back(obj);
    return static_cast<int>(items_.size()) - 1;
}
