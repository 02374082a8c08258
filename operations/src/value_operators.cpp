/*
 * Display names for the operator codes of numeric and text conditions and replacements, plus the
 * numeric logic. A numeric condition is one comparison with an optional upper bound; it can also
 * be turned into an inclusive range. An arithmetic replacement is applied to a 32-bit value.
 */
#include "operations/value_operators.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "operations/text_functions.h"

namespace {

// N is deduced from the table, and each name sits at the index of its code. Codes outside the
// table show as "#" and the number, so NumCmpName(7) gives "#7".
template <size_t N>
std::string CodeName(const char* const (&names)[N], int code) {
    if (code >= 0 && static_cast<size_t>(code) < N)
        return names[code];
    return "#" + std::to_string(code);
}

constexpr const char* kNumCmp[] = {"=", "<", "<=", ">", ">="};
constexpr const char* kNumUpper[] = {"", "<", "<="};
constexpr const char* kNumRepl[] = {"Assign", "Add", "Sub", "Multiply by", "Divide by"};
constexpr const char* kFindTextCmp[] = {"Contains", "Equal", "Like", "Is Empty", "Is Not Empty"};
constexpr const char* kFilterTextCmp[] = {"like",     "equal",       "contains",
                                          "not like", "not equal",   "does not contain",
                                          "is empty", "is not empty"};
constexpr const char* kReplTextMode[] = {"Literal", "Calculate"};
constexpr const char* kReplFunc[] = {"Upper Case", "Lower Case", "Init Cap",
                                     "Left Trim",  "Right Trim", "Trim"};
constexpr const char* kReplMode[] = {"Replace Match", "Replace All", "Insert at Begin",
                                     "Insert at End"};

}  // namespace

std::string NumCmpName(int code) {
    return CodeName(kNumCmp, code);
}
std::string NumUpperName(int code) {
    return CodeName(kNumUpper, code);
}
std::string NumReplName(int code) {
    return CodeName(kNumRepl, code);
}
std::string FindTextCmpName(int code) {
    return CodeName(kFindTextCmp, code);
}
std::string FilterTextCmpName(int code) {
    return CodeName(kFilterTextCmp, code);
}
std::string ReplTextModeName(int code) {
    return CodeName(kReplTextMode, code);
}
std::string ReplFuncName(int code) {
    return CodeName(kReplFunc, code);
}
std::string ReplModeName(int code) {
    return CodeName(kReplMode, code);
}

// An unknown `cmp` lets every value pass the first test. The upper bound n2 is used only after a
// Greater or GreaterEqual comparison; otherwise cmp2 is ignored. For example, 5 with "> 3" and "<=
// 5" matches.
bool MatchNumber(int32_t value, int cmp, int32_t n1, int cmp2, int32_t n2) {
    switch (cmp) {
        case nc1Equal:
            if (!(value == n1))
                return false;
            break;
        case nc1Less:
            if (!(value < n1))
                return false;
            break;
        case nc1LessEqual:
            if (!(value <= n1))
                return false;
            break;
        case nc1Greater:
            if (!(value > n1))
                return false;
            break;
        case nc1GreaterEqual:
            if (!(value >= n1))
                return false;
            break;
        default:
            break;
    }
    if (cmp == nc1Greater || cmp == nc1GreaterEqual) {
        if (cmp2 == nc2Less)
            return value < n2;
        if (cmp2 == nc2LessEqual)
            return value <= n2;
    }
    return true;
}

bool HasNumberRange(int cmp, int cmp2) {
    return (cmp == nc1Greater || cmp == nc1GreaterEqual) &&
           (cmp2 == nc2Less || cmp2 == nc2LessEqual);
}

// Exclusive bounds become inclusive, so "> 3" and "< 10" give 4 .. 9. When low ends above high, as
// with ">= 5" and "< 5" giving 5 .. 4, no value is in the range.
TNumberRange RangeOfNumber(int cmp, int32_t n1, int cmp2, int32_t n2) {
    // 64-bit bounds: "> 2147483647" has the empty range 2147483648 .. n2, not a wrapped one.
    TNumberRange range{n1, n2};
    if (cmp == nc1Greater)
        ++range.low;
    if (cmp2 == nc2Less)
        --range.high;
    return range;
}

// For example, 5 .. 4 with "find" reads "Invalid range (5 .. 4) in numeric find expression".
std::string InvalidRangeMessage(const TNumberRange& range, const std::string& what) {
    return "Invalid range (" + std::to_string(range.low) + " .. " + std::to_string(range.high) +
           ") in numeric " + what + " expression";
}

// Add, subtract and multiply work on unsigned copies, so overflow wraps modulo 2^32 without signed
// overflow; 2147483647 + 1 gives -2147483648. Unknown operations answer 0.
int32_t CalcNumber(int32_t value, int op, int32_t n) {
    const auto a = static_cast<uint32_t>(value);
    const auto b = static_cast<uint32_t>(n);
    switch (op) {
        case nrAssign:
            return n;
        case nrAdd:
            return static_cast<int32_t>(a + b);
        case nrSub:
            return static_cast<int32_t>(a - b);
        case nrMultiply:
            return static_cast<int32_t>(a * b);
        case nrDivide:
            if (n == 0)
                throw std::domain_error("Division by zero");
            // The minimum value divided by -1 is the one quotient that does not fit in int32_t.
            // Other divisions truncate toward zero.
            if (n == -1 && value == std::numeric_limits<int32_t>::min())
                throw std::domain_error("Integer overflow in division");
            return value / n;
        default:
            return 0;
    }
}
