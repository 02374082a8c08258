// d2fobgv_GetValues: many property values of one object in one call, each answered as HasProp
// and the getter of its type answer it one by one.

#include <algorithm>

#include "d2f_session.h"

namespace {

// Requests kept at most; past that they are all forgotten (a walk asks few distinct ones).
constexpr size_t kMaxRequests = 256;

// The model data type of a D2FP_TYPE_ code that has a getter.
std::optional<TPropType> ValueType(int32_t code) {
    // Any other code gives nullopt, which ValueRequest answers with D2FS_BAD_ARGUMENT for that
    // property alone.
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

// Builds once, then reuses, the plan for one object type and one exact props/types list;
// GetValues, GetValueChanges and SharedNumber all work from its candidates.
TD2fSession::TValueRequest& TD2fSession::ValueRequest(d2fotyp type, const d2fprop* props,
                                                      const int32_t* types, int32_t count) {
    // Four-iterator std::equal also compares lengths, so a plan matches only when the request has
    // the same codes in the same order.
    for (TValueRequest& r : valueRequests_)
        if (r.type == type && std::equal(r.props.begin(), r.props.end(), props, props + count) &&
            std::equal(r.types.begin(), r.types.end(), types, types + count))
            return r;
    // Clearing also drops every shared value set, so GetSharedValues then answers
    // D2FS_BAD_ARGUMENT for numbers it gave out earlier.
    if (valueRequests_.size() >= kMaxRequests) {
        valueRequests_.clear();
        sharedValues_.clear();
        ++requestsForgotten_;
    }
    TValueRequest& r = valueRequests_.emplace_back();
    r.type = type;
    r.props.assign(props, props + count);
    r.types.assign(types, types + count);
    const bool propertyClass = IsPropertyClass(type);
    for (int32_t i = 0; i < count; ++i) {
        const std::optional<TPropId> id = generation_.PropOf(props[i]);
        // Unknown property numbers, and further down properties neither of the type nor settable
        // on a property class, get no candidate and are left out of the answer; at most one
        // candidate per position keeps the answer within count entries.
        if (!id)
            continue;
        const bool listed = generation_.HasProperty(type, props[i]);
        // A property class has, besides the properties of its type, every property it sets.
        const bool ifSet = !listed && propertyClass && generation_.IsWritable(type, props[i]);
        if (!listed && !ifSet)
            continue;
        const std::optional<TPropType> wanted = ValueType(types[i]);
        // Candidates with a bad type code, or with a getter of another type, are still answered,
        // carrying only this status.
        const d2fstatus status = !wanted                           ? D2FS_BAD_ARGUMENT
                                 : ::Property(*id).type != *wanted ? D2FS_TYPE_MISMATCH
                                                                   : D2FS_SUCCESS;
        // Only readable candidates that are not set-only join the batch read; readCandidates maps
        // a read position back to its candidate, e.g. candidates [mismatch, ok, ok] give [1, 2].
        if (status == D2FS_SUCCESS && !ifSet) {
            r.readCandidates.push_back(static_cast<int32_t>(r.candidates.size()));
            r.readIds.push_back(*id);
            r.reads.push_back({i, types[i], IsTypeCode(*id)});
        }
        r.anyIfSet = r.anyIfSet || ifSet;
        r.candidates.push_back({i, *id, status, ifSet});
    }
    return r;
}

// Entries come in candidate order, each tagged with its position in props; the non-coordinate
// values are fetched together by one model read after the loop.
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
    // Text pointers placed in values refer to these session buffers, so they hold only until the
    // next call clears or reuses them.
    coordTexts_.clear();
    valueIds_.clear();
    valueEntries_.clear();
    int32_t n = 0;
    for (const TValueRequest::TCandidate& c : request.candidates) {
        // A set-only property is answered only when the object sets it, so n can be less than the
        // candidate count.
        if (c.ifSet && !model_.HasValue(object, c.id))
            continue;
        d2fpval& v = values[n];
        v = {c.index, c.status, 0, nullptr};
        if (c.status == D2FS_SUCCESS && coord) {
            ReadCoordValue(object, props[c.index], types[c.index], v);
        } else if (c.status == D2FS_SUCCESS) {
            valueIds_.push_back(c.id);
            // valueEntries_ records which entry each batched id fills, since skipped entries and
            // coordinate entries shift positions.
            valueEntries_.push_back(n);
        }
        ++n;
    }
    valueReads_.resize(valueIds_.size());
    // A failed batch read returns before found is set, leaving the entries only partly filled.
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
        // Numbers pass through FromFileNumbering for their property; a boolean becomes 1 for any
        // non-zero number.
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

// On any getter failure number and text are reset, so a failed entry carries only its status.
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
        // Copied into coordTexts_, which keeps it until the next GetValues call clears that
        // buffer.
        v.text = text ? coordTexts_.emplace_back(text).c_str() : nullptr;
    }
    if (v.status != D2FS_SUCCESS) {
        v.number = 0;
        v.text = nullptr;
    }
}

// Gives a session number to a model shared set, building its entries once per request and model
// id; a failed model read gives 0, which makes GetValueChanges fall back to GetValues.
int32_t TD2fSession::SharedNumber(TValueRequest& request, uint32_t modelShared) {
    for (const auto& [model, number] : request.sharedNumbers)
        if (model == modelShared)
            return number;
    std::vector<TContext::TValueChange> read;
    if (model_.ReadSharedValues(modelShared, read) != TStatus::Success)
        return 0;
    const int32_t number = nextShared_++;
    TSharedValues& shared = sharedValues_[number];
    // The candidates that are not read answer their status; the model's shared values are
    // those of the read candidates, by position among them.
    size_t k = 0;
    for (size_t c = 0; c < request.candidates.size(); ++c) {
        const TValueRequest::TCandidate& candidate = request.candidates[c];
        if (candidate.status != D2FS_SUCCESS) {
            shared.entries.push_back({candidate.index, candidate.status, 0, nullptr});
            continue;
        }
        // Merge: read entries reach candidates through readCandidates, so read must be ordered by
        // candidate, and a readable candidate without a read entry is left out. E.g.
        // readCandidates [1, 2] and one read of index 1 skip candidate 1 and fill candidate 2.
        while (k < read.size() && request.readCandidates[read[k].index] < static_cast<int32_t>(c))
            ++k;
        if (k == read.size() || request.readCandidates[read[k].index] != static_cast<int32_t>(c))
            continue;
        const TValueRead& value = read[k].value;
        d2fpval v{candidate.index, ToD2fStatus(value.status), 0, nullptr};
        if (value.status == TStatus::Success) {
            const int32_t asked = request.types[static_cast<size_t>(candidate.index)];
            // Texts are copied into the set so its entries stay valid for as long as the set is
            // kept.
            if (asked == D2FP_TYPE_TEXT)
                v.text = shared.texts.emplace_back(value.text).c_str();
            else if (asked == D2FP_TYPE_NUMBER)
                v.number = FromFileNumbering(candidate.id, value.number);
            else
                v.number = value.number != 0 ? 1 : 0;
        }
        shared.entries.push_back(v);
    }
    request.sharedNumbers.emplace_back(modelShared, number);
    return number;
}

// Change reads do not handle set-only candidates or coordinate objects; returning success with
// *shared 0 sends the caller to a full read instead.
d2fstatus TD2fSession::ReadOwnValues(TValueRequest& request, d2fob object, int32_t* shared,
                                     std::string* texts) {
    *shared = 0;
    if (request.anyIfSet || IsCoord(object))
        return D2FS_SUCCESS;
    uint32_t modelShared = 0;
    if (const TStatus status =
            model_.ReadValueChanges(object, request.readIds, &modelShared, valueChanges_, texts);
        status != TStatus::Success)
        return ToD2fStatus(status);
    *shared = modelShared ? SharedNumber(request, modelShared) : 0;
    return D2FS_SUCCESS;
}

// With a shared number, values holds only the object's own entries from valueChanges_, and the
// caller fetches the rest through GetSharedValues; otherwise the full GetValues answer is given
// with *shared 0.
d2fstatus TD2fSession::GetValueChanges(d2fob object, const d2fprop* props, const int32_t* types,
                                       int32_t count, int32_t* shared, d2fpval* values,
                                       int32_t* found) {
    if (!shared || count < 0 || (count > 0 && (!props || !types || !values)))
        return D2FS_BAD_ARGUMENT;
    *shared = 0;
    d2fotyp type = 0;
    if (const d2fstatus s = QueryType(object, &type); s != D2FS_SUCCESS)
        return s;
    TValueRequest& request = ValueRequest(type, props, types, count);
    int32_t number = 0;
    if (const d2fstatus s = ReadOwnValues(request, object, &number); s != D2FS_SUCCESS)
        return s;
    if (number == 0)
        return GetValues(object, props, types, count, values, found);
    int32_t n = 0;
    for (const TContext::TValueChange& change : valueChanges_)
        values[n++] = OwnEntry(request, change);
    *shared = number;
    *found = n;
    return D2FS_SUCCESS;
}

// An unknown number, or a buffer smaller than the set, gives D2FS_BAD_ARGUMENT and copies nothing.
d2fstatus TD2fSession::GetSharedValues(int32_t shared, d2fpval* values, int32_t count,
                                       int32_t* found) {
    const auto it = sharedValues_.find(shared);
    if (!found || count < 0 || (count > 0 && !values) || it == sharedValues_.end() ||
        it->second.entries.size() > static_cast<size_t>(count))
        return D2FS_BAD_ARGUMENT;
    std::copy(it->second.entries.begin(), it->second.entries.end(), values);
    *found = static_cast<int32_t>(it->second.entries.size());
    return D2FS_SUCCESS;
}

// Walks one linked chain per head property: the first child comes from props[i], each next one
// from nextProp, and each child is tagged with i; the answer points into children_, which the next
// call clears.
d2fstatus TD2fSession::GetChildren(d2fob object, const d2fprop* props, int32_t count,
                                   d2fprop ownerProp, d2fprop nextProp, const d2fchild** children,
                                   int32_t* found) {
    if (!children || !found || count < 0 || (count > 0 && !props))
        return D2FS_BAD_ARGUMENT;
    d2fotyp type = 0;
    if (const d2fstatus s = QueryType(object, &type); s != D2FS_SUCCESS)
        return s;
    children_.clear();
    for (int32_t i = 0; i < count; ++i) {
        d2fob child = 0;
        if (GetObject(object, props[i], &child) != D2FS_SUCCESS)
            continue;
        // The walk stops at a 0 link, at a failed read, or at a child whose ownerProp is not this
        // object.
        while (child != 0) {
            d2fob owner = 0;
            if (GetObject(child, ownerProp, &owner) != D2FS_SUCCESS || owner != object)
                break;
            d2fotyp childType = 0;
            QueryType(child, &childType);
            children_.push_back({i, child, childType});
            d2fob next = 0;
            if (GetObject(child, nextProp, &next) != D2FS_SUCCESS)
                break;
            child = next;
        }
    }
    *children = children_.data();
    *found = static_cast<int32_t>(children_.size());
    return D2FS_SUCCESS;
}
