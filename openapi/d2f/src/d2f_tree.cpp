// d2fobrt_ReadTree: an object and everything it owns, with their values, in one call, as a walk
// finds and reads them one call at a time.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "d2f_session.h"

struct TD2fSession::TTreeRead {
    explicit TTreeRead(const d2ftreereq& r) : request(r) {}
    const d2ftreereq& request;
    // Per type number: whether its child properties are known yet, and which they are: their
    // positions in the request and model properties (0 for one that objects of the type
    // cannot read), and of those the owned-children properties.
    struct TChildProp {
        int32_t index;
        bool readable;  // false: GetObject answers a failure, so no children
        TPropId id;
        int32_t list;         // the position among the owned-children properties; -1 for others
        bool typedReference;  // a reference to objects of one type (see MayOwnReferenced)
    };
    struct TTypeChildren {
        bool known = false;
        std::vector<TChildProp> props;
        std::vector<TPropId> lists;
    };
    // Per type number: its value request, found once per read (again after the session has
    // forgotten its requests), and the position of the name property in it (-1 for none).
    struct TTypeValues {
        TValueRequest* request = nullptr;
        uint32_t forgotten = 0;
        int32_t namePosition = -1;
    };
    std::vector<TTypeChildren> types;
    std::vector<TTypeValues> values;
    std::vector<d2fpval> all;  // room for the entries of one object read whole
    // Child lists by depth (the read recurses while it goes through them; a deque keeps the
    // lists in place as it grows).
    std::deque<std::vector<std::vector<THandle>>> lists{1};
    int32_t depth = 0;
};

namespace {

// Appends `text` and its terminating zero to `texts`; answers where it starts.
int32_t Keep(std::string& texts, const char* text, size_t size) {
    const auto at = static_cast<int32_t>(texts.size());
    texts.append(text, size + 1);
    return at;
}

int32_t Keep(std::string& texts, const char* text) {
    return Keep(texts, text, std::strlen(text));
}

}  // namespace

d2fstatus TD2fSession::ReadTree(d2fob object, const d2ftreereq* request, const d2ftreeobj** objects,
                                int32_t* objectCount, const d2ftreeval** values,
                                int32_t* valueCount, const char** texts, int32_t* textSize) {
    if (!request || !objects || !values || !valueCount || !texts || !textSize ||
        request->typeCount < 0 || request->childCount < 0 ||
        (request->childCount > 0 && !request->childProps) ||
        (request->typeCount > 0 &&
         (!request->valueCounts || !request->valueProps || !request->valueTypes)))
        return D2FS_BAD_ARGUMENT;
    *valueCount = 0;
    *textSize = 0;
    FreeTree();
    TTreeRead read(*request);
    read.types.resize(static_cast<size_t>(request->typeCount));
    read.values.resize(static_cast<size_t>(request->typeCount));
    d2fotyp type = 0;
    d2fstatus status = QueryType(object, &type);
    if (status == D2FS_SUCCESS)
        status = ReadTreeObject(read, object, type, -1, -1);
    // Offsets are 32 bits: a module is far smaller.
    if (status == D2FS_SUCCESS && treeTexts_.size() > static_cast<size_t>(INT32_MAX))
        status = D2FS_FAILED;
    if (status != D2FS_SUCCESS) {
        FreeTree();
        return status;
    }
    *objects = treeObjects_.data();
    *objectCount = static_cast<int32_t>(treeObjects_.size());
    *values = treeValues_.data();
    *valueCount = static_cast<int32_t>(treeValues_.size());
    *texts = treeTexts_.data();
    *textSize = static_cast<int32_t>(treeTexts_.size());
    return D2FS_SUCCESS;
}

void TD2fSession::FreeTree() {
    treeObjects_ = {};
    treeValues_ = {};
    treeTexts_ = {};
}

d2fstatus TD2fSession::ReadTreeObject(TTreeRead& read, d2fob object, d2fotyp type, int32_t owner,
                                      int32_t index) {
    const d2ftreereq& request = read.request;
    const auto position = static_cast<int32_t>(treeObjects_.size());
    const d2fprop nameProp =
        type == request.otherNameType ? request.otherNameProp : request.nameProp;
    treeObjects_.push_back(
        {owner, index, object, type, -1, 0, static_cast<int32_t>(treeValues_.size()), 0});

    const bool typed = static_cast<int32_t>(type) < request.typeCount;
    const int32_t count = typed ? request.valueCounts[type] : 0;
    int32_t nameAt = -1;
    if (count > 0) {
        const d2fprop* props = request.valueProps[type];
        const int32_t* types = request.valueTypes[type];
        TTreeRead::TTypeValues& known = read.values[static_cast<size_t>(type)];
        if (!known.request || known.forgotten != requestsForgotten_) {
            known.request = &ValueRequest(type, props, types, count);
            known.forgotten = requestsForgotten_;
            const d2fprop* name = std::find(props, props + count, nameProp);
            known.namePosition = name == props + count || types[name - props] != D2FP_TYPE_TEXT
                                     ? -1
                                     : static_cast<int32_t>(name - props);
        }
        int32_t shared = 0;
        const size_t textsBefore = treeTexts_.size();
        if (const d2fstatus s = ReadOwnValues(*known.request, object, &shared, &treeTexts_);
            s != D2FS_SUCCESS)
            return s;
        int32_t found = 0;
        if (shared != 0) {
            // The own values go straight into the answer, their texts already in its texts
            // (where each starts is the value's number); the name is among them when the
            // object sets it.
            for (const TContext::TValueChange& change : valueChanges_) {
                const d2fpval v = OwnEntry(*known.request, change);
                const int32_t text = v.text ? change.value.number : -1;
                if (v.index == known.namePosition && v.status == D2FS_SUCCESS)
                    nameAt = text;
                treeValues_.push_back({v.index, v.status, v.number, text});
            }
            found = static_cast<int32_t>(valueChanges_.size());
        } else {
            treeTexts_.resize(textsBefore);  // read whole below
            if (read.all.size() < static_cast<size_t>(count))
                read.all.resize(static_cast<size_t>(count));
            if (const d2fstatus s = GetValues(object, props, types, count, read.all.data(), &found);
                s != D2FS_SUCCESS)
                return s;
            for (int32_t i = 0; i < found; ++i) {
                const d2fpval& v = read.all[static_cast<size_t>(i)];
                treeValues_.push_back(
                    {v.index, v.status, v.number, v.text ? Keep(treeTexts_, v.text) : -1});
            }
        }
        d2ftreeobj& made = treeObjects_[static_cast<size_t>(position)];
        made.shared = shared;
        made.valueCount = found;
    }
    if (nameAt < 0) {
        char* name = nullptr;
        if (GetText(object, nameProp, &name) == D2FS_SUCCESS && name)
            nameAt = Keep(treeTexts_, name);
    }
    treeObjects_[static_cast<size_t>(position)].name = nameAt;

    if (!typed)
        return D2FS_BAD_TYPE;  // outside the request: the caller reads it another way
    // Objects of one type have the child properties that the first one read has, and read
    // them as the same model properties.
    TTreeRead::TTypeChildren& children = read.types[static_cast<size_t>(type)];
    if (!children.known) {
        for (int32_t i = 0; i < request.childCount; ++i) {
            if (HasProp(object, request.childProps[i]) != D2FS_YES)
                continue;
            TPropId id = 0;
            const bool readable =
                Property(object, request.childProps[i], TPropType::Object, &id) == D2FS_SUCCESS;
            int32_t list = -1;
            if (readable && ::Property(id).kind == TPropKind::Children) {
                list = static_cast<int32_t>(children.lists.size());
                children.lists.push_back(id);
            }
            const bool typedReference = readable && ::Property(id).kind == TPropKind::Reference &&
                                        ::Property(id).target != TObjectType::Any;
            children.props.push_back({i, readable, id, list, typedReference});
        }
        children.known = true;
    }
    // A free-standing coordinate system owns nothing.
    if (IsCoord(object))
        return D2FS_SUCCESS;
    const auto level = static_cast<size_t>(read.depth);
    if (read.lists.size() <= level + 1)
        read.lists.resize(level + 2);
    std::vector<std::vector<THandle>>& lists = read.lists[level];
    lists.resize(children.lists.size());
    // Most objects own nothing: their lists are empty, and no reference to objects of one type
    // names an object they own.
    const bool mayOwn = model_.MayOwnAny(object);
    if (!mayOwn) {
        for (std::vector<THandle>& list : lists)
            list.clear();
    } else if (!children.lists.empty() &&
               model_.ListChildren(object, children.lists, lists) != TStatus::Success) {
        return D2FS_FAILED;
    }
    for (const TTreeRead::TChildProp& p : children.props) {
        const int32_t i = p.index;
        if (!p.readable)
            continue;
        if (p.list >= 0) {
            // Owned children come from the model in lists; one stops where GetObject would
            // answer none: at an object of a type that this generation does not have.
            for (const THandle child : lists[static_cast<size_t>(p.list)]) {
                TObjectType modelType = TObjectType::Any;
                model_.QueryType(child, &modelType);
                const int32_t childType = generation_.TypeNumber(modelType);
                if (childType < 0)
                    break;
                ++read.depth;
                const d2fstatus s =
                    ReadTreeObject(read, child, static_cast<d2fotyp>(childType), position, i);
                --read.depth;
                if (s != D2FS_SUCCESS)
                    return s;
            }
            continue;
        }
        // Most references name objects of a type that the object owns none of; the walk would
        // find the named object foreign and go on.
        if (p.typedReference && (!mayOwn || !model_.MayOwnReferenced(object, p.id)))
            continue;
        d2fob child = 0;
        if (GetObject(object, request.childProps[i], &child) != D2FS_SUCCESS)
            continue;
        while (child != 0) {
            d2fob childOwner = 0;
            if (GetObject(child, request.ownerProp, &childOwner) != D2FS_SUCCESS ||
                childOwner != object)
                break;
            d2fotyp childType = 0;
            if (const d2fstatus s = QueryType(child, &childType); s != D2FS_SUCCESS)
                return s;
            if (const d2fstatus s = ReadTreeObject(read, child, childType, position, i);
                s != D2FS_SUCCESS)
                return s;
            d2fob next = 0;
            if (GetObject(child, request.nextProp, &next) != D2FS_SUCCESS)
                break;
            child = next;
        }
    }
    return D2FS_SUCCESS;
}
