/*
 * Finds, for each given target object, the objects of a module that name it through a text
 * property. ResolveCatalogue turns the table's property and type names into numbers once. Run
 * records the targets and walks the module: WantProps collects each target's paths, and TextProp
 * collects the upper-cased reference values of each referring object. Run then matches those
 * values against each target's name, and for tab pages against its owner's name. Objects inside a
 * target are not reported.
 */
#include "operations/operation_references.h"

#include <algorithm>

#include "client/qlt_open_api.h"
#include "operations/object_calls.h"
#include "operations/text_functions.h"

namespace {

// The text properties through which one object names another of the module, by palette name:
// the type of the object named and, for a tab page, the property that names its canvas.
const struct {
    const char* prop;
    const char* targetType;
    const char* ownerProp;
} kNameReferences[] = {
    {"Canvas", "Canvas", ""},
    {"Tab Page", "Tab Page", "Canvas"},
    {"Primary Canvas", "Canvas", ""},
    {"Horizontal Toolbar Canvas", "Canvas", ""},
    {"Vertical Toolbar Canvas", "Canvas", ""},
    {"Form Horizontal Toolbar Canvas", "Canvas", ""},
    {"Form Vertical Toolbar Canvas", "Canvas", ""},
    {"Scroll Bar Canvas", "Canvas", ""},
    {"Scroll Bar Tab Page", "Tab Page", "Scroll Bar Canvas"},
    {"Window", "Window", ""},
    {"Console Window", "Window", ""},
    {"List of Values", "List of Values", ""},
    {"LOV Record Group Name", "Record Group", ""},
    {"Visual Attribute Group", "Visual Attribute", ""},
    {"Current Record Visual Attribute Group", "Visual Attribute", ""},
    {"Prompt Visual Attribute Group", "Visual Attribute", ""},
    {"Tooltip Visual Attribute Group", "Visual Attribute", ""},
    {"Frame Title Visual Attribute Group", "Visual Attribute", ""},
    {"Popup Menu", "Menu", ""},
    {"Submenu Name", "Menu", ""},
    {"Main Menu", "Menu", ""},
    {"Editor", "Editor", ""},
    {"First Navigation Data Block", "Block", ""},
    {"Next Navigation Data Block", "Block", ""},
    {"Previous Navigation Data Block", "Block", ""},
    {"Detail Block", "Block", ""},
    {"Layout Data Block", "Block", ""},
    {"Summarized Block", "Block", ""},
};

}  // namespace

// Runs only while no reference is resolved. For a name listed twice, the first number is kept; an
// empty ownerProp resolves to -1.
void TOperationReferences::ResolveCatalogue() {
    if (!references_.empty())
        return;
    TQltOpenApi& api = QltOpenApi();
    std::map<std::string, int32_t> props, types;
    for (int32_t p = 0, max = api.GetFPMax(); p <= max; ++p)
        props.try_emplace(api.GetFPName(p), p);
    for (int32_t t = 0, max = api.GetFFOMax(); t <= max; ++t)
        types.try_emplace(api.GetFFOName(t), t);
    for (const auto& r : kNameReferences) {
        const auto prop = props.find(r.prop);
        const auto type = types.find(r.targetType);
        if (prop == props.end() || type == types.end())
            continue;  // a release without the property or type
        const auto owner = *r.ownerProp ? props.find(r.ownerProp) : props.end();
        references_.push_back(
            {prop->second, type->second, owner == props.end() ? -1 : owner->second});
    }
}

std::vector<std::vector<std::string>> TOperationReferences::Run(
    TContextBase& ctx, IQltObject* module, const std::vector<IQltObject*>& targets) {
    ResolveCatalogue();
    targets_.clear();
    referrers_.clear();
    // Names are upper-cased, like the referrers' values, so matching ignores case. A target
    // without an owner keeps an empty owner name.
    for (IQltObject* target : targets) {
        TTarget t;
        t.data = CallGetData(target);
        t.type = CallQueryType(target);
        t.name = UpperCase(CallGetName(target));
        if (const TComPtr<IQltObject> owner = CallGetOwner(target))
            t.ownerName = UpperCase(CallGetName(owner.Get()));
        targets_.push_back(std::move(t));
    }
    ParseObject(ctx, module, 0, "", nullptr);

    std::vector<std::vector<std::string>> lines(targets_.size());
    for (size_t i = 0; i < targets_.size(); ++i) {
        const TTarget& target = targets_[i];
        for (const TReferrer& referrer : referrers_) {
            // A reference from within any target's own subtree is skipped.
            if (std::any_of(targets_.begin(), targets_.end(),
                            [&](const TTarget& t) { return IsInside(referrer.path, t); }))
                continue;
            for (const TReference& ref : references_) {
                const auto value = referrer.values.find(ref.prop);
                if (ref.targetType != target.type || value == referrer.values.end() ||
                    value->second != target.name)
                    continue;
                // For a tab page, the referrer's canvas property must also name the target's
                // owner.
                if (ref.ownerProp >= 0) {
                    const auto owner = referrer.values.find(ref.ownerProp);
                    if (owner == referrer.values.end() || owner->second != target.ownerName)
                        continue;
                }
                // Each line reads as the property, the referrer's type and its path.
                lines[i].push_back(QltOpenApi().GetFPName(ref.prop) + " of " +
                                   QltOpenApi().GetFFOName(referrer.type) + " " + referrer.path);
            }
        }
    }
    return lines;
}

// True for the path itself or a path below it: "A.B" is inside "A", but "AB" is not.
bool TOperationReferences::IsInside(const std::string& path, const TTarget& target) const {
    return std::any_of(target.paths.begin(), target.paths.end(), [&](const std::string& p) {
        return path == p ||
               (path.size() > p.size() && path.starts_with(p) && path[p.size()] == '.');
    });
}

// Targets are matched by their data value, and a target visited more than once gets every path.
bool TOperationReferences::WantProps(TContextBase& ctx, TObj& rec) {
    (void)ctx;
    const int32_t data = CallGetData(rec.Obj);
    for (TTarget& t : targets_)
        if (t.data == data)
            t.paths.push_back(rec.Path);
    return true;
}

// Only properties of some reference are read.
bool TOperationReferences::WantsProp(int32_t objType, int32_t propNo, int32_t propType) {
    (void)objType;
    (void)propType;
    return std::any_of(references_.begin(), references_.end(),
                       [&](const TReference& r) { return r.prop == propNo; });
}

void TOperationReferences::TextProp(TContextBase& ctx, TObj& rec, int32_t propNo,
                                    const std::string& value, TContextTreeNodeBase* node) {
    (void)ctx;
    (void)node;
    if (value.empty())
        return;
    // A new referrer starts whenever the path or type changes, so an object's text properties must
    // arrive together. A repeated property overwrites the earlier value.
    if (referrers_.empty() || referrers_.back().path != rec.Path ||
        referrers_.back().type != rec.ObjType)
        referrers_.push_back({rec.ObjType, rec.Path, {}});
    referrers_.back().values[propNo] = UpperCase(value);
}
