#include "operations/module_comparison.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/qlt_open_api.h"
#include "operations/text_functions.h"

namespace {

constexpr const char* kAbsent = "(not set)";

std::string Quoted(const std::string& text) {
    return QuoteWith(text, '\'', "''");
}

bool HasLf(const TPropValue* v) {
    return v && v->Text.find('\n') != std::string::npos;
}

std::string NamesOf(const TQltObjectsCache& group) {
    std::string text;
    for (const auto& item : group.Items) {
        if (!text.empty())
            text += ' ';
        text += item->Name;
    }
    return text;
}

bool SameNames(const TQltObjectsCache& a, const TQltObjectsCache& b) {
    if (a.Items.size() != b.Items.size())
        return false;
    for (size_t i = 0; i < a.Items.size(); ++i)
        if (a.Items[i]->Name != b.Items[i]->Name)
            return false;
    return true;
}

// The first item of each name of a group: FindByName without a scan per look-up.
class TNameIndex {
  public:
    explicit TNameIndex(const TQltObjectsCache& group) {
        index_.reserve(group.Items.size());
        for (const auto& item : group.Items)
            index_.emplace(item->Name, item);
    }
    const TQltObjectCache* Find(const std::string& name) const {
        const auto it = index_.find(name);
        return it == index_.end() ? nullptr : it->second;
    }

  private:
    std::unordered_map<std::string_view, const TQltObjectCache*> index_;
};

}  // namespace

std::string ObjectPath(const TQltObjectCache& cache) {
    std::vector<const TQltObjectCache*> chain;
    for (const TQltObjectCache* c = &cache; c; c = c->Parent)
        chain.push_back(c);
    std::string names;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!names.empty())
            names += '.';
        names += (*it)->Name;
    }
    return QltOpenApi().GetFFOName(cache.ObjType) + " " + names;
}

// Logs "differences in" once for a pair of caches; every report marks the files as different.
class TModuleComparison::THeader {
  public:
    THeader(TModuleComparison& owner, const TQltObjectCache& cache)
        : owner_(owner), cache_(cache) {}
    void Report() {
        if (!done_) {
            owner_.ctx_.Log("differences in " + ObjectPath(cache_));
            done_ = true;
        }
        owner_.FilesDiffer = true;
    }

  private:
    TModuleComparison& owner_;
    const TQltObjectCache& cache_;
    bool done_ = false;
};

void TModuleComparison::CompareCaches(const TQltObjectCache& newCache,
                                      const TQltObjectCache& oldCache) {
    // The roots hold the pools of their trees.
    if (!newCache.Parent)
        newPool_ = newCache.Pool.get();
    if (!oldCache.Parent)
        oldPool_ = oldCache.Pool.get();
    THeader header(*this, newCache);
    CompareValues(newCache, oldCache, header);
    CompareChildren(newCache, oldCache, header);
}

void TModuleComparison::CompareValues(const TQltObjectCache& newCache,
                                      const TQltObjectCache& oldCache, THeader& header) {
    // Both value lists are ordered by property number: one merge visits every property that
    // either side holds.
    const bool samePool = newPool_ == oldPool_;
    const TValuePool* newPool = newPool_;
    const TValuePool* oldPool = oldPool_;
    const size_t endA = newCache.ValueCount();
    const size_t endB = oldCache.ValueCount();
    size_t ia = 0;
    size_t ib = 0;
    while (ia < endA || ib < endB) {
        const uint32_t* va = nullptr;
        const uint32_t* vb = nullptr;
        int32_t prop = 0;
        if (ib == endB || (ia < endA && newCache.PropAt(ia) < oldCache.PropAt(ib))) {
            prop = newCache.PropAt(ia);
            va = &newCache.Ids[ia++];
        } else if (ia == endA || oldCache.PropAt(ib) < newCache.PropAt(ia)) {
            prop = oldCache.PropAt(ib);
            vb = &oldCache.Ids[ib++];
        } else {
            prop = newCache.PropAt(ia);
            va = &newCache.Ids[ia++];
            vb = &oldCache.Ids[ib++];
        }
        // Property 0 is never compared; in one pool, equal values have equal numbers.
        if (prop == 0 || (va && vb && samePool && *va == *vb))
            continue;
        const TPropValue* a = va ? &(*newPool)[*va] : nullptr;
        const TPropValue* b = vb ? &(*oldPool)[*vb] : nullptr;
        if (a && b && *a == *b)
            continue;
        const std::string msg = ValueMessage(prop, a, b);
        if (msg.empty())
            continue;
        header.Report();
        ctx_.Log("property " + QltOpenApi().GetFPName(prop) + ": " + msg);
    }
}

bool TModuleComparison::TextsEqual(const std::string& a, const std::string& b) const {
    std::string x = a;
    std::string y = b;
    if (flags_.IgnoreCase) {
        x = UpperCase(x);
        y = UpperCase(y);
    }
    if (flags_.IgnoreWhitespace) {
        x = RemoveBlanks(x);
        y = RemoveBlanks(y);
    }
    if (flags_.IgnoreBlankLines) {
        x = RemoveBlankLines(x);
        y = RemoveBlankLines(y);
    }
    return x == y;
}

std::string TModuleComparison::ValueMessage(int32_t prop, const TPropValue* a,
                                            const TPropValue* b) const {
    TQltOpenApi& api = QltOpenApi();
    const TPropValue::TKind kind = a ? a->Kind : b->Kind;
    // A side of another kind than the first cannot come from the same property; show it as
    // absent rather than misread it.
    if (a && b && a->Kind != b->Kind)
        b = nullptr;
    switch (kind) {
        case TPropValue::kBoolean: {
            auto text = [](const TPropValue* v) {
                return v ? std::string(v->Num ? "True" : "False") : std::string(kAbsent);
            };
            return text(a) + " <> " + text(b);
        }
        case TPropValue::kNumeric: {
            if (a && b) {
                const std::string nameA = api.GetFPValueName(prop, a->Num);
                if (!nameA.empty())
                    return nameA + " (" + std::to_string(a->Num) + ") <> (" +
                           api.GetFPValueName(prop, b->Num) + " (" + std::to_string(b->Num) + ")";
                return std::to_string(a->Num) + " <> " + std::to_string(b->Num);
            }
            auto text = [&](const TPropValue* v) {
                if (!v)
                    return std::string(kAbsent);
                const std::string name = api.GetFPValueName(prop, v->Num);
                return name.empty() ? std::to_string(v->Num)
                                    : name + " (" + std::to_string(v->Num) + ")";
            };
            return text(a) + " <> " + text(b);
        }
        case TPropValue::kText: {
            if (a && b && TextsEqual(a->Text, b->Text))
                return {};
            auto text = [](const TPropValue* v) {
                return v ? Quoted(v->Text) : std::string(kAbsent);
            };
            if (!HasLf(a) && !HasLf(b))
                return text(a) + " <> " + text(b);
            return "strings differ\n<<<\n" + text(a) + ">>> <> <<<\n" + text(b) + ">>>";
        }
    }
    return {};
}

void TModuleComparison::CompareChildren(const TQltObjectCache& newCache,
                                        const TQltObjectCache& oldCache, THeader& header) {
    std::vector<int32_t> types;
    for (const auto& group : newCache.Groups)
        types.push_back(group.ObjType);
    for (const auto& group : oldCache.Groups)
        if (!newCache.FindGroup(group.ObjType))
            types.push_back(group.ObjType);

    TQltOpenApi& api = QltOpenApi();
    for (const int32_t t : types) {
        const TQltObjectsCache* gn = newCache.FindGroup(t);
        const TQltObjectsCache* go = oldCache.FindGroup(t);
        if (gn && go) {
            if (!SameNames(*gn, *go)) {
                header.Report();
                ctx_.Log("different child object names (" + api.GetFFOName(t) + ")");
                ctx_.Log("new: " + NamesOf(*gn));
                ctx_.Log("old: " + NamesOf(*go));
            }
            const TNameIndex oldNames(*go);
            for (const auto& c : gn->Items) {
                if (const TQltObjectCache* m = oldNames.Find(c->Name))
                    CompareCaches(*c, *m);
                else
                    ctx_.Log("new " + ObjectPath(*c) + " in " + ObjectPath(newCache));
            }
            const TNameIndex newNames(*gn);
            for (const auto& c : go->Items)
                if (!newNames.Find(c->Name))
                    ctx_.Log("deleted " + ObjectPath(*c) + " in " + ObjectPath(oldCache));
        } else if (gn) {
            header.Report();
            for (const auto& c : gn->Items)
                ctx_.Log("new " + ObjectPath(*c) + " in " + ObjectPath(newCache));
        } else {
            header.Report();
            for (const auto& c : go->Items)
                ctx_.Log("deleted " + ObjectPath(*c) + " in " + ObjectPath(oldCache));
        }
    }
}

TCompareResult CompareFiles(TContextBase& ctx, const std::string& newFile,
                            const std::string& oldFile, const std::string& optionsFile,
                            TCompareFlags flags, bool skipUnreadable) {
    // One pool for both trees: equal values then have equal numbers.
    const auto pool = std::make_shared<TValuePool>();
    auto read = [&](const std::string& file) {
        auto op = std::make_unique<TOperationParse>();
        op->Source = std::make_unique<TSingleFileSource>(file);
        op->OptionsFileName = optionsFile;
        op->Pool = pool;
        op->Execute(ctx);
        return op;
    };
    const auto newOp = read(newFile);
    const auto oldOp = read(oldFile);
    TCompareResult result;
    result.FailedFiles = newOp->FailedFiles() + oldOp->FailedFiles();
    if (skipUnreadable && result.FailedFiles > 0) {
        ctx.Log("Files not compared: a file could not be read");
        return result;
    }

    ctx.Log("Comparing Files:");
    ctx.Log("New File: " + newFile);
    ctx.Log("Old File: " + oldFile);
    const std::string options = ApplyTextFunction(optionsFile, rfTrim);
    if (!options.empty())
        ctx.Log("Compare Options: " + options);

    TModuleComparison comparison(ctx, flags);
    comparison.CompareCaches(*newOp->Root, *oldOp->Root);
    ctx.Log(comparison.FilesDiffer ? "Files are different" : "No differences detected");

    result.FilesDiffer = comparison.FilesDiffer;
    return result;
}
