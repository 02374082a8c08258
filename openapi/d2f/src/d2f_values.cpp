// d2fobgv_GetValues: many property values of one object in one call, each answered as HasProp
// and the getter of its type answer it one by one.

#include <algorithm>

#include "d2f_session.h"

namespace {

// Requests kept at most; past that they are all forgotten (a walk asks few distinct ones).
constexpr size_t kMaxRequests = 256;

// The model data type of a D2FP_TYPE_ code that has a getter.
std::optional<TPropType> ValueType(int32_t code) {
    switch (code) {
        case D2FP_TYPE_BOOLEAN:
            return TPropType::Boolean;
        case D2FP_TYPE_NUMBER:
            return TPropType::Number;
        case D2FP_TYPE_TEXT:
            return TPropType::Text;
        default:
            return std::nullopt;
    }
}

}  // namespace

const TD2fSession::TValueRequest& TD2fSession::ValueRequest(d2fotyp type, const d2fprop* props,
                                                            const int32_t* types, int32_t count) {
    for (const TValueRequest& r : valueRequests_)
        if (r.type == type && std::equal(r.props.begin(), r.props.end(), props, props + count) &&
            std::equal(r.types.begin(), r.types.end(), types, types + count))
            return r;
    if (valueRequests_.size() >= kMaxRequests)
        valueRequests_.clear();
    TValueRequest& r = valueRequests_.emplace_back();
    r.type = type;
    r.props.assign(props, props + count);
    r.types.assign(types, types + count);
    const bool propertyClass = IsPropertyClass(type);
    for (int32_t i = 0; i < count; ++i) {
        const std::optional<TPropId> id = generation_.PropOf(props[i]);
        if (!id)
            continue;
        const bool listed = generation_.HasProperty(type, props[i]);
        // A property class has, besides the properties of its type, every property it sets.
        const bool ifSet = !listed && propertyClass && generation_.IsWritable(type, props[i]);
        if (!listed && !ifSet)
            continue;
        const std::optional<TPropType> wanted = ValueType(types[i]);
        const d2fstatus status = !wanted                           ? D2FS_BAD_ARGUMENT
                                 : ::Property(*id).type != *wanted ? D2FS_TYPE_MISMATCH
                                                                   : D2FS_SUCCESS;
        r.candidates.push_back({i, *id, status, ifSet});
    }
    return r;
}

d2fstatus TD2fSession::GetValues(d2fob object, const d2fprop* props, const int32_t* types,
                                 int32_t count, d2fpval* values, int32_t* found) {
    if (count < 0 || (count > 0 && (!props || !types || !values)))
        return D2FS_BAD_ARGUMENT;
    d2fotyp type = 0;
    if (const d2fstatus s = QueryType(object, &type); s != D2FS_SUCCESS)
        return s;
    const TValueRequest& request = ValueRequest(type, props, types, count);
    // A free-standing coordinate system keeps its settings outside the model.
    const bool coord = IsCoord(object);
    coordTexts_.clear();
    valueIds_.clear();
    valueEntries_.clear();
    int32_t n = 0;
    for (const TValueRequest::TCandidate& c : request.candidates) {
        if (c.ifSet && !model_.HasValue(object, c.id))
            continue;
        d2fpval& v = values[n];
        v = {c.index, c.status, 0, nullptr};
        if (c.status == D2FS_SUCCESS && coord) {
            ReadCoordValue(object, props[c.index], types[c.index], v);
        } else if (c.status == D2FS_SUCCESS) {
            valueIds_.push_back(c.id);
            valueEntries_.push_back(n);
        }
        ++n;
    }
    valueReads_.resize(valueIds_.size());
    if (!valueIds_.empty())
        if (const TStatus status = model_.ReadValues(object, valueIds_, valueReads_);
            status != TStatus::Success)
            return ToD2fStatus(status);
    for (size_t k = 0; k < valueIds_.size(); ++k) {
        d2fpval& v = values[valueEntries_[k]];
        const TValueRead& read = valueReads_[k];
        v.status = ToD2fStatus(read.status);
        if (read.status != TStatus::Success)
            continue;
        const int32_t asked = types[v.index];
        if (asked == D2FP_TYPE_TEXT)
            v.text = read.text.c_str();
        else if (asked == D2FP_TYPE_NUMBER)
            v.number = FromFileNumbering(valueIds_[k], read.number);
        else
            v.number = read.number != 0 ? 1 : 0;
    }
    *found = n;
    return D2FS_SUCCESS;
}

void TD2fSession::ReadCoordValue(d2fob object, d2fprop prop, int32_t type, d2fpval& v) {
    if (type == D2FP_TYPE_BOOLEAN) {
        d2fbool b = 0;
        v.status = GetBool(object, prop, &b);
        v.number = b != 0 ? 1 : 0;
    } else if (type == D2FP_TYPE_NUMBER) {
        v.status = GetNumber(object, prop, &v.number);
    } else {
        char* text = nullptr;
        v.status = GetText(object, prop, &text);
        v.text = text ? coordTexts_.emplace_back(text).c_str() : nullptr;
    }
    if (v.status != D2FS_SUCCESS) {
        v.number = 0;
        v.text = nullptr;
    }
}
