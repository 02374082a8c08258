#include "operations/module_comparison.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <string_view>
#include <vector>

#include "client/qlt_open_api.h"
#include "core/trace.h"
#include "operations/text_functions.h"
#include "process_messages.h"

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

// The position of the first item of each name of a group: FindByName without a scan per
// look-up. A large group is filed in an open-addressing table of positions + 1 (0 for an empty
// slot) in `slots`, which the caller lends so that no look-up allocates.
class TNameIndex {
  public:
    TNameIndex(const TQltObjectsCache& group, std::vector<uint32_t>& slots)
        : items_(group.Items), slots_(slots) {
        if (items_.size() <= kScanned)
            return;
        size_t size = 32;
        while (size < items_.size() * 2)
            size *= 2;
        slots_.assign(size, 0);
        mask_ = size - 1;
        for (size_t k = 0; k < items_.size(); ++k) {
            const std::string_view name = items_[k]->Name;
            for (size_t i = Hash(name) & mask_;; i = (i + 1) & mask_) {
                if (slots_[i] == 0) {
                    slots_[i] = static_cast<uint32_t>(k + 1);
                    break;
                }
                if (items_[slots_[i] - 1]->Name == name)
                    break;
            }
        }
    }
    // The position of the first item named `name`, or -1.
    ptrdiff_t Find(std::string_view name) const {
        if (items_.size() <= kScanned) {
            for (size_t k = 0; k < items_.size(); ++k)
                if (items_[k]->Name == name)
                    return static_cast<ptrdiff_t>(k);
            return -1;
        }
        for (size_t i = Hash(name) & mask_; slots_[i] != 0; i = (i + 1) & mask_)
            if (items_[slots_[i] - 1]->Name == name)
                return static_cast<ptrdiff_t>(slots_[i] - 1);
        return -1;
    }

  private:
    // Groups up to this size are scanned: cheaper than hashing their names.
    static constexpr size_t kScanned = 8;
    static size_t Hash(std::string_view name) { return std::hash<std::string_view>()(name); }

    const TBlockList<TQltObjectCache*>& items_;
    std::vector<uint32_t>& slots_;
    size_t mask_ = 0;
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
    // The roots are the trees, which hold the pools.
    if (!newCache.Parent)
        newPool_ = newCache.Tree().Pool.get();
    if (!oldCache.Parent)
        oldPool_ = oldCache.Tree().Pool.get();
    THeader header(*this, newCache);
    CompareValues(newCache, oldCache, header);
    CompareChildren(newCache, oldCache, header);
}

void TModuleComparison::CompareValues(const TQltObjectCache& newCache,
                                      const TQltObjectCache& oldCache, THeader& header) {
    const bool samePool = newPool_ == oldPool_;
    const TValuePool& newPool = *newPool_;
    const TValuePool& oldPool = *oldPool_;
    if (samePool && newCache.Props == oldCache.Props && newCache.Shared == oldCache.Shared) {
        // Objects of a kind share most of their values, and in one pool equal values have
        // equal numbers: only the places where either object has values of its own can differ.
        const std::span<const TOwnValue> a = newCache.Own;
        const std::span<const TOwnValue> b = oldCache.Own;
        // An own value that repeats a shared one is not kept: equal lists are equal values.
        if (a.size() == b.size() &&
            (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TOwnValue)) == 0))
            return;
        size_t i = 0;
        size_t j = 0;
        while (i < a.size() || j < b.size()) {
            const uint32_t place = j == b.size() || (i < a.size() && a[i].Place < b[j].Place)
                                       ? a[i].Place
                                       : b[j].Place;
            const uint32_t va =
                i < a.size() && a[i].Place == place ? a[i++].Id : newCache.Shared[place];
            const uint32_t vb =
                j < b.size() && b[j].Place == place ? b[j++].Id : oldCache.Shared[place];
            if (va != vb)
                ReportValue(newCache.PropAt(place), &newPool[va], &oldPool[vb], header);
        }
        return;
    }
    newCache.CopyIds(newIds_);
    oldCache.CopyIds(oldIds_);
    if (samePool && newCache.Props == oldCache.Props) {
        // One layout: the values pair up by position.
        for (size_t i = 0; i < newIds_.size(); ++i)
            if (newIds_[i] != oldIds_[i])
                ReportValue(newCache.PropAt(i), &newPool[newIds_[i]], &oldPool[oldIds_[i]], header);
        return;
    }
    // Both value lists are ordered by property number: one merge visits every property that
    // either side holds.
    const size_t endA = newIds_.size();
    const size_t endB = oldIds_.size();
    size_t ia = 0;
    size_t ib = 0;
    while (ia < endA || ib < endB) {
        const uint32_t* va = nullptr;
        const uint32_t* vb = nullptr;
        int32_t prop = 0;
        if (ib == endB || (ia < endA && newCache.PropAt(ia) < oldCache.PropAt(ib))) {
            prop = newCache.PropAt(ia);
            va = &newIds_[ia++];
        } else if (ia == endA || oldCache.PropAt(ib) < newCache.PropAt(ia)) {
            prop = oldCache.PropAt(ib);
            vb = &oldIds_[ib++];
        } else {
            prop = newCache.PropAt(ia);
            va = &newIds_[ia++];
            vb = &oldIds_[ib++];
        }
        // Property 0 is never compared; in one pool, equal values have equal numbers.
        if (prop == 0 || (va && vb && samePool && *va == *vb))
            continue;
        ReportValue(prop, va ? &newPool[*va] : nullptr, vb ? &oldPool[*vb] : nullptr, header);
    }
}

void TModuleComparison::ReportValue(int32_t prop, const TPropValue* a, const TPropValue* b,
                                    THeader& header) {
    if (prop == 0 || (a && b && *a == *b))
        return;
    const std::string msg = ValueMessage(prop, a, b);
    if (msg.empty())
        return;
    header.Report();
    ctx_.Log("property " + QltOpenApi().GetFPName(prop) + ": " + msg);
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
    for (const auto& group : newCache.Groups)
        CompareGroups(newCache, oldCache, &group, oldCache.FindGroup(group.ObjType), header);
    for (const auto& group : oldCache.Groups)
        if (!newCache.FindGroup(group.ObjType))
            CompareGroups(newCache, oldCache, nullptr, &group, header);
}

void TModuleComparison::CompareGroups(const TQltObjectCache& newCache,
                                      const TQltObjectCache& oldCache, const TQltObjectsCache* gn,
                                      const TQltObjectsCache* go, THeader& header) {
    if (!gn || !go) {
        header.Report();
        for (const auto& c : gn ? gn->Items : go->Items)
            ctx_.Log((gn ? "new " : "deleted ") + ObjectPath(*c) + " in " +
                     ObjectPath(gn ? newCache : oldCache));
        return;
    }
    const bool sameNames = SameNames(*gn, *go);
    if (!sameNames) {
        header.Report();
        const std::string typeName = QltOpenApi().GetFFOName(gn->ObjType);
        ctx_.Log("different child object names (" + typeName + ")");
        ctx_.Log("new: " + NamesOf(*gn));
        ctx_.Log("old: " + NamesOf(*go));
    }
    // Each new child is compared with the first old child of its name. The pairs are found
    // before any is compared, since the comparisons below use the same lent slots.
    const size_t base = matches_.size();
    if (sameNames) {
        // The first old child of a name stands where the first new child of that name does.
        const TNameIndex newNames(*gn, nameSlots_);
        for (const auto& c : gn->Items)
            matches_.emplace_back(c, go->Items[static_cast<size_t>(newNames.Find(c->Name))]);
    } else {
        const TNameIndex oldNames(*go, nameSlots_);
        for (const auto& c : gn->Items) {
            const ptrdiff_t k = oldNames.Find(c->Name);
            matches_.emplace_back(c, k < 0 ? nullptr : go->Items[static_cast<size_t>(k)]);
        }
    }
    const size_t end = matches_.size();
    for (size_t k = base; k < end; ++k) {
        const auto [c, m] = matches_[k];
        if (m)
            CompareCaches(*c, *m);
        else
            ctx_.Log("new " + ObjectPath(*c) + " in " + ObjectPath(newCache));
    }
    matches_.resize(base);
    // With the same names, every old child has its new one.
    if (sameNames)
        return;
    const TNameIndex newNames(*gn, nameSlots_);
    for (const auto& c : go->Items)
        if (newNames.Find(c->Name) < 0)
            ctx_.Log("deleted " + ObjectPath(*c) + " in " + ObjectPath(oldCache));
}

namespace {

std::unique_ptr<TOperationParse> ReadModule(TContextBase& ctx, const std::string& file,
                                            const std::string& optionsFile,
                                            std::shared_ptr<TValuePool> pool) {
    auto op = std::make_unique<TOperationParse>();
    op->Source = std::make_unique<TSingleFileSource>(file);
    op->OptionsFileName = optionsFile;
    op->Pool = std::move(pool);
    op->Execute(ctx);
    return op;
}

// A module read in a forked process while this one reads the other: the process has its own
// copy of the client, the adapter and its Open API context, so nothing is shared while both
// read. It writes the lines its read logged, the files it could not read and the tree into a
// memory file (a pipe would pass the few megabytes in many small steps), then one byte into a
// pipe: this process reads the file then, without waiting for the other to end, which takes
// a while for a process that held a large module.
class TReadApart {
  public:
    TReadApart() = default;
    TReadApart(const TReadApart&) = delete;
    TReadApart& operator=(const TReadApart&) = delete;
    // Waits for the other process to end; one that delivered nothing (or was not asked,
    // because this process's own read failed) is ended first.
    ~TReadApart() {
        if (pid_ > 0) {
            if (!delivered_)
                ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        for (const int fd : {fd_, done_})
            if (fd >= 0)
                ::close(fd);
    }

    // Starts the read of `file`; false when no process could be started.
    bool Start(const std::string& file, const std::string& optionsFile) {
        int done[2];
        fd_ = ::memfd_create("qlt-compare", MFD_CLOEXEC);
        if (fd_ < 0 || ::pipe2(done, O_CLOEXEC) != 0)
            return false;
        done_ = done[0];
        // Whatever waits in this process's buffers would be written by the other again.
        std::cout.flush();
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(done[0]);
            int code = 1;
            try {
                TKeptLinesContext kept;
                const auto op = ReadModule(kept, file, optionsFile, std::make_shared<TValuePool>());
                std::string message;
                PutValue<int32_t>(message, op->FailedFiles());
                PutValue<uint64_t>(message, kept.lines.size());
                for (const auto& [text, detail] : kept.lines) {
                    PutText(message, text);
                    PutText(message, detail);
                }
                message += EncodeTree(*op->Root);
                if (WriteAll(fd_, message) && WriteAll(done[1], "+"))
                    code = 0;
            } catch (...) {
            }
            // No destructor of the copied objects runs twice, no inherited stream is flushed.
            ::_exit(code);
        }
        ::close(done[1]);
        return pid_ > 0;
    }

    // Logs the read's lines and answers its tree, its values numbered in `pool`; null, with
    // nothing logged, when the process did not deliver all of it.
    std::unique_ptr<TQltObjectTree> Finish(TContextBase& ctx,
                                           const std::shared_ptr<TValuePool>& pool,
                                           int& failedFiles) {
        // The byte comes once the file is whole; a process that failed ends without it.
        char byte = 0;
        delivered_ = ReadAll(done_, &byte, 1);
        std::string message;
        struct stat file {};
        if (!delivered_ || ::fstat(fd_, &file) != 0 || file.st_size <= 0)
            return nullptr;
        message.resize(static_cast<size_t>(file.st_size));
        if (::lseek(fd_, 0, SEEK_SET) != 0 || !ReadAll(fd_, message.data(), message.size()))
            return nullptr;
        size_t at = 0;
        int32_t failed = 0;
        uint64_t count = 0;
        if (!GetValue<int32_t>(message, at, failed) || !GetValue(message, at, count) ||
            count > message.size())
            return nullptr;
        std::vector<std::pair<std::string, std::string>> lines(count);
        for (auto& [text, detail] : lines)
            if (!GetText(message, at, text) || !GetText(message, at, detail))
                return nullptr;
        auto tree = DecodeTree(std::string_view(message).substr(at), pool);
        if (!tree)
            return nullptr;
        for (const auto& [text, detail] : lines)
            ctx.Log(text, detail);
        failedFiles = failed;
        return tree;
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;    // the memory file
    int done_ = -1;  // the pipe's end this process reads
    bool delivered_ = false;
};

}  // namespace

TCompareResult CompareFiles(TContextBase& ctx, const std::string& newFile,
                            const std::string& oldFile, const std::string& optionsFile,
                            TCompareFlags flags, bool skipUnreadable, int jobs) {
    // One pool for both trees: equal values then have equal numbers.
    const auto pool = std::make_shared<TValuePool>();
    // With two jobs the old module is read in another process meanwhile; the lines come out
    // as in a read of one after the other. A trace file is written by one process only.
    TReadApart apart;
    const bool readingApart = jobs > 1 && !TraceIsOnline() && apart.Start(oldFile, optionsFile);
    const auto newOp = ReadModule(ctx, newFile, optionsFile, pool);
    TCompareResult result;
    result.FailedFiles = newOp->FailedFiles();
    int oldFailed = 0;
    std::unique_ptr<TQltObjectTree> oldTree =
        readingApart ? apart.Finish(ctx, pool, oldFailed) : nullptr;
    result.ReadAtOnce = oldTree != nullptr;
    if (!oldTree) {
        auto oldOp = ReadModule(ctx, oldFile, optionsFile, pool);
        oldFailed = oldOp->FailedFiles();
        oldTree = std::move(oldOp->Root);
    }
    result.FailedFiles += oldFailed;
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
    comparison.CompareCaches(*newOp->Root, *oldTree);
    ctx.Log(comparison.FilesDiffer ? "Files are different" : "No differences detected");

    result.FilesDiffer = comparison.FilesDiffer;
    return result;
}
