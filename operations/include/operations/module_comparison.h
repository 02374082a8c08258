#pragma once

// Module comparison: reads two modules into cache trees and writes one line per difference
// (changed property values, added, deleted or reordered child objects) to the context.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/context.h"
#include "operations/operation_parse.h"

struct TCompareFlags {
    bool IgnoreCase = false;
    bool IgnoreWhitespace = false;
    bool IgnoreBlankLines = false;
};

// The display name of the object's type, a blank, and the names from the module down to the
// object joined by ".".
std::string ObjectPath(const TQltObjectCache& cache);

// Compares two cache trees, new against old, logging every difference.
class TModuleComparison {
  public:
    TModuleComparison(TContextBase& ctx, TCompareFlags flags) : ctx_(ctx), flags_(flags) {}

    // Compares two trees from their roots (which hold the trees' value pools), or two objects
    // of trees whose roots were compared before.
    void CompareCaches(const TQltObjectCache& newCache, const TQltObjectCache& oldCache);

    // Set by the first difference.
    bool FilesDiffer = false;

  private:
    class THeader;
    void CompareValues(const TQltObjectCache& newCache, const TQltObjectCache& oldCache,
                       THeader& header);
    // Logs the values `a` (new) and `b` (old) of `prop` (null for absent) when they differ
    // and `prop` is not 0.
    void ReportValue(int32_t prop, const TPropValue* a, const TPropValue* b, THeader& header);
    // The message for a differing value, or empty when the values count as equal.
    std::string ValueMessage(int32_t prop, const TPropValue* a, const TPropValue* b) const;
    bool TextsEqual(const std::string& a, const std::string& b) const;
    void CompareChildren(const TQltObjectCache& newCache, const TQltObjectCache& oldCache,
                         THeader& header);
    // Compares the children of one type of `newCache` (`gn`) and `oldCache` (`go`); a null
    // group stands for none of that type.
    void CompareGroups(const TQltObjectCache& newCache, const TQltObjectCache& oldCache,
                       const TQltObjectsCache* gn, const TQltObjectsCache* go, THeader& header);

    TContextBase& ctx_;
    TCompareFlags flags_;
    const TValuePool* newPool_ = nullptr;
    const TValuePool* oldPool_ = nullptr;
    // The values of the two objects being compared, when they share none.
    std::vector<uint32_t> newIds_;
    std::vector<uint32_t> oldIds_;
    // The table of the name index of the group being matched.
    std::vector<uint32_t> nameSlots_;
    // The pairs of children (new, old or null) still to compare, of every group being
    // compared, innermost last.
    std::vector<std::pair<const TQltObjectCache*, const TQltObjectCache*>> matches_;
};

struct TCompareResult {
    bool FilesDiffer = false;
    // Files that could not be read (each compared as an empty module).
    int FailedFiles = 0;
    // Whether the two modules were read at once, in two processes.
    bool ReadAtOnce = false;
};

// Reads the new and the old module (restricted by the compare options document
// `optionsFile` when it names one of the adapter in use), logs the introductory lines, every
// difference and "Files are different" or "No differences detected". A module that cannot be
// read is compared as an empty one, unless `skipUnreadable`: then nothing is compared. With
// `jobs` above 1 the two modules are read at once, the old one in a forked process (which
// must be safe where this is called: a process without other threads); the lines are the same.
TCompareResult CompareFiles(TContextBase& ctx, const std::string& newFile,
                            const std::string& oldFile, const std::string& optionsFile,
                            TCompareFlags flags, bool skipUnreadable = false, int jobs = 1);
