/*
 * Checks the numeric find, filter and replace operators: matching a value against a comparison
 * with an optional upper bound, turning that pair into an inclusive range with its error message,
 * applying arithmetic with 32-bit wraparound, and naming each operator code, with codes outside a
 * table shown as # and the number.
 */
#include "operations/value_operators.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace {

struct MatchCase {
    const char* name;
    int32_t value;
    int cmp;
    int32_t n1;
    int cmp2;
    int32_t n2;
    bool match;
};
// The upper bound applies only after > or >=; after =, < or <= it is ignored, and an unknown code
// of either kind passes.
const MatchCase kMatch[] = {
    {"> 3 and < 5, value 5", 5, nc1Greater, 3, nc2Less, 5, false},
    {"> 3 and <= 5, value 5", 5, nc1Greater, 3, nc2LessEqual, 5, true},
    {"bound ignored for =", 5, nc1Equal, 5, nc2Less, 0, true},
    {"bound ignored for <", 1, nc1Less, 5, nc2Less, 0, true},
    {">= without bound", 7, nc1GreaterEqual, 7, nc2None, 0, true},
    {"< fails", 5, nc1Less, 5, nc2None, 0, false},
    {"<= passes", 5, nc1LessEqual, 5, nc2None, 0, true},
    {"unknown code passes", 5, 9, 0, nc2None, 0, true},
    {"unknown bound adds nothing", 9, nc1Greater, 3, 7, 5, true},
};

TEST(MatchNumber, Cases) {
    for (const auto& c : kMatch) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.match, MatchNumber(c.value, c.cmp, c.n1, c.cmp2, c.n2));
    }
}

TEST(RangeOfNumber, BoundsAndMessages) {
    // > 5 and < 6 become the inclusive range 6 .. 5, which is empty and so invalid.
    const auto invalid = RangeOfNumber(nc1Greater, 5, nc2Less, 6);
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_EQ("Invalid range (6 .. 5) in numeric find expression",
              InvalidRangeMessage(invalid, "find"));
    EXPECT_TRUE(RangeOfNumber(nc1GreaterEqual, 5, nc2LessEqual, 5).IsValid());
    // The bounds do not wrap at the ends of the 32-bit range.
    const auto top = RangeOfNumber(nc1Greater, INT_MAX, nc2LessEqual, INT_MAX);
    EXPECT_FALSE(top.IsValid());
    EXPECT_EQ("Invalid range (2147483648 .. 2147483647) in numeric filter expression",
              InvalidRangeMessage(top, "filter"));
    // A range needs a lower-bound comparison and a set upper bound.
    EXPECT_TRUE(HasNumberRange(nc1Greater, nc2Less));
    EXPECT_FALSE(HasNumberRange(nc1Less, nc2Less));
    EXPECT_FALSE(HasNumberRange(nc1Greater, nc2None));
}

// Results wrap like two's complement, division truncates toward zero (-7 / 2 is -3), an unknown
// operator gives 0, and division by zero or INT_MIN / -1 throws.
TEST(CalcNumber, Operators) {
    EXPECT_EQ(4, CalcNumber(7, nrAssign, 4));
    EXPECT_EQ(11, CalcNumber(7, nrAdd, 4));
    EXPECT_EQ(3, CalcNumber(7, nrSub, 4));
    EXPECT_EQ(28, CalcNumber(7, nrMultiply, 4));
    EXPECT_EQ(3, CalcNumber(7, nrDivide, 2));
    EXPECT_EQ(-3, CalcNumber(-7, nrDivide, 2));
    EXPECT_EQ(0, CalcNumber(7, 5, 4));
    EXPECT_EQ(INT_MIN, CalcNumber(INT_MAX, nrAdd, 1));
    EXPECT_EQ(INT_MAX, CalcNumber(INT_MIN, nrSub, 1));
    EXPECT_EQ(-2, CalcNumber(INT_MAX, nrMultiply, 2));
    EXPECT_THROW(CalcNumber(7, nrDivide, 0), std::domain_error);
    EXPECT_THROW(CalcNumber(INT_MIN, nrDivide, -1), std::domain_error);
}

TEST(CodeNames, TablesAndOutsiders) {
    EXPECT_EQ(">=", NumCmpName(nc1GreaterEqual));
    EXPECT_EQ("", NumUpperName(nc2None));
    EXPECT_EQ("Multiply by", NumReplName(nrMultiply));
    EXPECT_EQ("Is Not Empty", FindTextCmpName(ftIsNotEmpty));
    EXPECT_EQ("does not contain", FilterTextCmpName(otNotContains));
    EXPECT_EQ("Calculate", ReplTextModeName(rtCalculate));
    EXPECT_EQ("Right Trim", ReplFuncName(4));
    EXPECT_EQ("Insert at End", ReplModeName(rmInsertAtEnd));
    EXPECT_EQ("#9", NumCmpName(9));
    EXPECT_EQ("#-1", ReplModeName(-1));
}

}  // namespace
