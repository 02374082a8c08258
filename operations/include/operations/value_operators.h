#pragma once

// Operator codes of find and replace and the filter, their display names, and the numeric
// comparisons and computations. The codes are what documents store.

#include <cstdint>
#include <string>

// Numeric comparison (ONC1).
enum TNumCmp : int {
    nc1Equal = 0,
    nc1Less = 1,
    nc1LessEqual = 2,
    nc1Greater = 3,
    nc1GreaterEqual = 4
};
// Upper bound (ONC2).
enum TNumUpper : int { nc2None = 0, nc2Less = 1, nc2LessEqual = 2 };
// Numeric replacement (ONR).
enum TNumRepl : int { nrAssign = 0, nrAdd = 1, nrSub = 2, nrMultiply = 3, nrDivide = 4 };
// Find text comparison (FindTCmp).
enum TFindTextCmp : int {
    ftContains = 0,
    ftEqual = 1,
    ftLike = 2,
    ftIsEmpty = 3,
    ftIsNotEmpty = 4
};
// Filter text comparison (OTC).
enum TFilterTextCmp : int {
    otLike = 0,
    otEqual = 1,
    otContains = 2,
    otNotLike = 3,
    otNotEqual = 4,
    otNotContains = 5,
    otIsEmpty = 6,
    otIsNotEmpty = 7,
};
// Text replacement kind (ReplTMode).
enum TReplTextMode : int { rtLiteral = 0, rtCalculate = 1 };
// Literal replacement part (ReplMode).
enum TReplMode : int {
    rmReplaceMatch = 0,
    rmReplaceAll = 1,
    rmInsertAtBegin = 2,
    rmInsertAtEnd = 3
};

// Display names of the codes; a code outside its table is shown as "#" and its number.
std::string NumCmpName(int code);
std::string NumUpperName(int code);
std::string NumReplName(int code);
std::string FindTextCmpName(int code);
std::string FilterTextCmpName(int code);
std::string ReplTextModeName(int code);
std::string ReplFuncName(int code);
std::string ReplModeName(int code);

// Whether `value` passes the comparison `cmp` with n1 and, for ">" and ">=", the upper bound
// `cmp2` with n2. Unknown codes add no condition.
bool MatchNumber(int32_t value, int cmp, int32_t n1, int cmp2, int32_t n2);

// The lowest and highest value that a ">"/">=" comparison with a "<"/"<=" bound can match.
struct TNumberRange {
    int64_t low = 0;
    int64_t high = 0;
    bool IsValid() const { return low <= high; }
};
// True when the codes make a bounded range (`cmp` 3 or 4 and `cmp2` 1 or 2).
bool HasNumberRange(int cmp, int cmp2);
TNumberRange RangeOfNumber(int cmp, int32_t n1, int cmp2, int32_t n2);
// "Invalid range (low .. high) in numeric <what> expression".
std::string InvalidRangeMessage(const TNumberRange& range, const std::string& what);

// The value after the replacement `op` with `n`; sums, differences and products wrap around in
// 32 bits, an unknown code gives 0. Throws std::domain_error for a division by 0 and for the
// smallest integer divided by -1.
int32_t CalcNumber(int32_t value, int op, int32_t n);
