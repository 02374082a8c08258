/*
 * Filters decide which objects of a walk an operation acts on, and can be saved to and loaded from
 * sectioned storage. A filter first checks the object's type and the type of its owner, then tests
 * groups of records. Records with the same ParentProperty and Property form one group. Every group
 * must pass, and a group passes when any one of its records matches the property value, which is
 * read once per group. ConditionText renders one record for display, and CheckFilterRanges logs
 * the numeric ranges that cannot match.
 */
#include "operations/op_filter.h"

#include <algorithm>

#include "core/text_utils.h"

#include "operations/element_selection.h"
#include "operations/object_calls.h"
#include "operations/text_functions.h"
#include "operations/value_operators.h"

namespace {

// Two records are in one group when they test the same property on the same target (the object
// itself or its owner), whatever their type or condition.
bool SameGroup(const TOpFilterRecord& a, const TOpFilterRecord& b) {
    return a.ParentProperty == b.ParentProperty && a.Property == b.Property;
}

// An OTC value that is not one of the listed conditions never matches.
bool TextConditionMatches(const TOpFilterRecord& r, const std::string& value) {
    switch (r.OTC) {
        case otLike:
            return r.IgnoreCase ? LikeMatchIgnoreCase(value, r.Text) : LikeMatch(value, r.Text);
        case otEqual:
            return TextEquals(value, r.Text, r.IgnoreCase);
        case otContains:
            return TextContains(value, r.Text, r.IgnoreCase);
        case otNotLike:
            return !(r.IgnoreCase ? LikeMatchIgnoreCase(value, r.Text) : LikeMatch(value, r.Text));
        case otNotEqual:
            return !TextEquals(value, r.Text, r.IgnoreCase);
        case otNotContains:
            return !TextContains(value, r.Text, r.IgnoreCase);
        case otIsEmpty:
            return value.empty();
        case otIsNotEmpty:
            return !value.empty();
        default:
            return false;
    }
}

}  // namespace

// Label used when a record's property is read from the owner rather than from the object.
const char* FilterTargetName(bool parentProperty) {
    return parentProperty ? "parent" : "object";
}

std::string ConditionText(const TOpFilterRecord& r) {
    switch (r.Type) {
        case qptBoolean:
            return r.BoolValue ? "True" : "False";
        case qptNumeric: {
            // The lower comparison always leads; an upper bound follows only for a "greater"
            // comparison, so ONC1 greater, Find 5, Find2 10 renders as the two names with "5 and"
            // between them and "10" at the end.
            std::string text = NumCmpName(r.ONC1) + " " + std::to_string(r.Find);
            if ((r.ONC1 == nc1Greater || r.ONC1 == nc1GreaterEqual) && r.ONC2 != nc2None)
                text += " and " + NumUpperName(r.ONC2) + " " + std::to_string(r.Find2);
            return text;
        }
        case qptText: {
            // The emptiness tests have no operand, so neither the text nor the case flag is shown.
            if (r.OTC == otIsEmpty || r.OTC == otIsNotEmpty)
                return FilterTextCmpName(r.OTC);
            std::string text = FilterTextCmpName(r.OTC) + " " + r.Text;
            if (r.IgnoreCase)
                text += " ( ignore case)";
            return text;
        }
        // A record of any other type renders as an empty string.
        default:
            return {};
    }
}

// Records are held by unique_ptr, so the copy clones each record; the copy owns its records, and
// changing them never touches the source.
TOpFilter::TOpFilter(const TOpFilter& other)
    : ParentObjectType(other.ParentObjectType), ObjectType(other.ObjectType) {
    for (const auto& r : other.records_)
        records_.push_back(std::make_unique<TOpFilterRecord>(*r));
}

TOpFilter& TOpFilter::operator=(const TOpFilter& other) {
    if (this != &other) {
        // The assignment builds a full copy before touching this object and then moves it in, so
        // an exception thrown while copying leaves this filter unchanged.
        TOpFilter copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Records are compared by value and in order: the same records in a different order, or a
// different count, make the filters unequal.
bool TOpFilter::operator==(const TOpFilter& other) const {
    return ParentObjectType == other.ParentObjectType && ObjectType == other.ObjectType &&
           std::equal(records_.begin(), records_.end(), other.records_.begin(),
                      other.records_.end(), [](const auto& a, const auto& b) { return *a == *b; });
}

void TOpFilter::LoadFrom(TNvStorage& storage) {
    auto head = storage.Section("Filter");
    ParentObjectType = head->ReadInteger("ParentObjectType", 0);
    ObjectType = head->ReadInteger("ObjectType", 0);
    // Records live in sections "Filter0", "Filter1" and so on, one per counted record, beside the
    // head section.
    const int count = ReadListCount(storage, "Filter", head->ReadInteger("Count", 0), "Filter");
    for (int i = 0; i < count; ++i) {
        auto section = storage.Section("Filter" + std::to_string(i));
        auto r = std::make_unique<TOpFilterRecord>();
        r->ParentProperty = section->ReadBool("ParentProperty", false);
        r->Property = section->ReadInteger("Property", 0);
        // Only the fields of the record's own type are read; a record of an unknown type keeps its
        // defaults for all of them.
        r->Type = section->ReadInteger("Type", 0);
        if (r->Type == qptBoolean) {
            r->BoolValue = section->ReadBool("Find", false);
        } else if (r->Type == qptNumeric) {
            r->ONC1 = static_cast<uint8_t>(section->ReadInteger("ONC1", 0));
            r->Find = section->ReadInteger("Find", 0);
            r->ONC2 = static_cast<uint8_t>(section->ReadInteger("ONC2", 0));
            r->Find2 = section->ReadInteger("Find2", 0);
        } else if (r->Type == qptText) {
            r->OTC = static_cast<uint8_t>(section->ReadInteger("OTC", 0));
            // The storage removes the one pair of quotes that saving added; a text that is
            // itself quoted (a PL/SQL literal such as 'Y') keeps its own quotes.
            r->Text = section->ReadString("Find", "");
            r->IgnoreCase = section->ReadBool("IgnoreCase", false);
        }
        Add(std::move(r));
    }
}

// Writes the layout that LoadFrom reads: the head section with the count, then one section per
// record holding only the fields of its type.
void TOpFilter::SaveTo(TNvStorage& storage) {
    auto head = storage.Section("Filter");
    head->WriteInteger("ParentObjectType", ParentObjectType);
    head->WriteInteger("ObjectType", ObjectType);
    head->WriteInteger("Count", Count());
    for (int i = 0; i < Count(); ++i) {
        const TOpFilterRecord& r = *records_[i];
        auto section = storage.Section("Filter" + std::to_string(i));
        section->WriteBool("ParentProperty", r.ParentProperty);
        section->WriteInteger("Property", r.Property);
        section->WriteInteger("Type", r.Type);
        if (r.Type == qptBoolean) {
            section->WriteBool("Find", r.BoolValue);
        } else if (r.Type == qptNumeric) {
            section->WriteInteger("ONC1", r.ONC1);
            section->WriteInteger("Find", r.Find);
            section->WriteInteger("ONC2", r.ONC2);
            section->WriteInteger("Find2", r.Find2);
        } else if (r.Type == qptText) {
            section->WriteInteger("OTC", r.OTC);
            // Text is written through QuotedLine, and the storage strips that one pair of quotes
            // again on load.
            section->WriteString("Find", QuotedLine(r.Text));
            section->WriteBool("IgnoreCase", r.IgnoreCase);
        }
    }
}

TFilterResult TOpFilter::FilterPasses(IQltObject* obj, int32_t objType,
                                      const TElementSelection* selection) {
    // An ObjectType or ParentObjectType of zero or below means any type.
    if (ObjectType > 0 && objType != ObjectType)
        return TFilterResult::Fails;
    if (ParentObjectType > 0) {
        TComPtr<IQltObject> owner = CallGetOwner(obj);
        // An owner whose data is zero counts as no owner, so the object fails.
        if (!owner || CallGetData(owner.Get()) == 0 ||
            CallQueryType(owner.Get()) != ParentObjectType)
            return TFilterResult::Fails;
    }
    // A filter with no type and no records adds nothing to a non-empty selection, so the caller
    // can take the selected objects without asking again.
    if (ObjectType == 0 && records_.empty() && selection && !selection->IsEmpty())
        return TFilterResult::PassesAtOnce;
    // Each group is tested once, at its first record; the walk asks this for every object, so
    // it allocates nothing.
    for (size_t i = 0; i < records_.size(); ++i) {
        const auto first = records_.begin() + static_cast<ptrdiff_t>(i);
        // The scan back over earlier records makes the loop quadratic in the record count, which
        // stays small; a later record of a group is skipped because its first record already
        // tested the whole group.
        const bool groupSeen = std::any_of(records_.begin(), first,
                                           [&](const auto& r) { return SameGroup(*r, **first); });
        if (!groupSeen && !GroupSatisfied(obj, i))
            return TFilterResult::Fails;
    }
    // Also the result when there are no records and no selection.
    return TFilterResult::PassesRecords;
}

// Tests one group, given the index of its first record: the group's property is read once, and the
// group is satisfied when any record of the group matches that value.
bool TOpFilter::GroupSatisfied(IQltObject* obj, size_t first) {
    const TOpFilterRecord& head = *records_[first];
    TComPtr<IQltObject> owner;
    IQltObject* target = obj;
    if (head.ParentProperty) {
        owner = CallGetOwner(obj);
        target = owner.Get();
    }
    // Without an owner, or when the target's data is zero, there is nothing to test, and the group
    // counts as satisfied rather than failed.
    if (!target || CallGetData(target) == 0)
        return true;

    // The group's property is read once, by the type of its first record.
    bool b = false;
    int32_t n = 0;
    std::string text;
    // Status starts non-zero, so a head record of any other type makes the group fail.
    int32_t status = 1;
    if (head.Type == qptBoolean)
        status = CallGetBoolProp(target, head.Property, b);
    else if (head.Type == qptNumeric)
        status = CallGetNumProp(target, head.Property, n);
    else if (head.Type == qptText)
        status = CallGetTextProp(target, head.Property, text);
    if (status != 0)
        return false;

    // Records before the first one cannot be in the group, so the scan starts there.
    for (size_t i = first; i < records_.size(); ++i) {
        const TOpFilterRecord& r = *records_[i];
        if (!SameGroup(head, r))
            continue;
        bool match = false;
        if (head.Type == qptBoolean)
            match = b == r.BoolValue;
        else if (head.Type == qptNumeric)
            match = MatchNumber(n, r.ONC1, r.Find, r.ONC2, r.Find2);
        else
            match = TextConditionMatches(r, text);
        if (match)
            return true;
    }
    return false;
}

// Every invalid range is logged, not only the first; the result is false when any range was
// invalid.
bool TOpFilter::CheckFilterRanges(TContextBase& ctx) {
    bool ok = true;
    for (const auto& r : records_) {
        if (r->Type != qptNumeric || !HasNumberRange(r->ONC1, r->ONC2))
            continue;
        const TNumberRange range = RangeOfNumber(r->ONC1, r->Find, r->ONC2, r->Find2);
        if (range.IsValid())
            continue;
        ctx.Log(InvalidRangeMessage(range, "filter"));
        ok = false;
    }
    return ok;
}
