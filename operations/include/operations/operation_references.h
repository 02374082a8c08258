#pragma once

// Finds where the objects of a module name other objects (a canvas, window, list of values,
// record group, visual attribute, block or menu) in a text property, so that deleting an object
// can report the references it leaves dangling.

#include <map>
#include <string>
#include <vector>

#include "operations/operation_base.h"

class TOperationReferences : public TOperationBase {
  public:
    // Walks `module` and answers, for each of `targets` (objects of that module), the lines
    // "PROPERTY of TYPE PATH" of every reference to it made by an object that is neither one
    // of the targets nor owned by one.
    std::vector<std::vector<std::string>> Run(TContextBase& ctx, IQltObject* module,
                                              const std::vector<IQltObject*>& targets);

    bool WantProps(TContextBase& ctx, TObj& rec) override;
    // Only the properties that name objects.
    bool WantsProp(int32_t objType, int32_t propNo, int32_t propType) override;
    void TextProp(TContextBase& ctx, TObj& rec, int32_t propNo, const std::string& value,
                  TContextTreeNodeBase* node) override;

  private:
    struct TTarget {
        int32_t data = 0;
        int32_t type = 0;
        std::string name;       // upper-cased
        std::string ownerName;  // upper-cased; names a tab page's canvas
        std::vector<std::string> paths;
    };
    struct TReferrer {
        int32_t type = 0;
        std::string path;
        std::map<int32_t, std::string> values;  // property number -> upper-cased value
    };
    struct TReference {
        int32_t prop = 0;
        int32_t targetType = 0;
        int32_t ownerProp = -1;  // the property naming the owner of the target, or -1
    };

    void ResolveCatalogue();
    bool IsInside(const std::string& path, const TTarget& target) const;

    std::vector<TReference> references_;
    std::vector<TTarget> targets_;
    std::vector<TReferrer> referrers_;
};
