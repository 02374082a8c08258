// The engine under a user's locale (Qt sets the process locale in window mode): case folding,
// case-insensitive comparisons, word characters and the names the engine compares give the
// same answers as under "C". The golden folders run under a Turkish locale in
// engine_golden_test.cpp.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/nv_storage.h"
#include "operations/text_functions.h"
#include "scoped_locale.h"

namespace {

struct TProbe {
    const char* name;
    std::function<std::string()> answer;
};

std::string Flag(bool value) {
    return value ? "true" : "false";
}

// Texts with the letters that locales fold differently: i/I (Turkish), and the UTF-8 bytes of
// accented letters, which a Latin-1 locale takes for letters of its own.
const std::vector<TProbe>& Probes() {
    static const std::vector<TProbe> probes = {
        {"UpperCase", [] { return UpperCase("istanbul içi ılık İzmir äöü item"); }},
        {"LowerCase", [] { return LowerCase("ISTANBUL IĞDIR ÄÖÜ ITEM"); }},
        {"InitCap", [] { return InitCap("istanbul ıSPARTA élan INITIAL_VALUE"); }},
        {"upper-case function", [] { return ApplyTextFunction("title item", rfUpperCase); }},
        {"lower-case function", [] { return ApplyTextFunction("TITLE ITEM", rfLowerCase); }},
        {"trim function", [] { return ApplyTextFunction("\xC2\xA0 item \xC2\xA0", rfTrim); }},
        {"TextEquals ignoring case",
         [] { return Flag(TextEquals("Initial Value", "INITIAL VALUE", true)); }},
        {"TextEquals with case", [] { return Flag(TextEquals("Item", "ITEM", false)); }},
        {"TextContains ignoring case",
         [] { return Flag(TextContains("WHEN-VALIDATE-ITEM", "validate-item", true)); }},
        {"FindText whole word",
         [] {
             const auto at = FindText("Listeİ liste; LISTE", "liste", true, true, false, 0);
             return at ? std::to_string(*at) : std::string("none");
         }},
        {"ReplaceMatches ignoring case",
         [] {
             return ReplaceMatches("Item item ITEM itemize", "item", "Field", true, false, true);
         }},
        {"LIKE ignoring case",
         [] { return Flag(LikeMatchIgnoreCase("INITIAL_VALUE", "%initial%")); }},
        {"word characters",
         [] {
             std::string words;
             for (int c = 1; c < 256; ++c)
                 words += IsWordChar(static_cast<char>(c)) ? 'w' : '.';
             return words;
         }},
        {"list keys in any case",
         [] {
             return std::to_string(CountPresent(9, {"FILTER0", "FILTER1"}, "Filter"));
         }},
        {"option names in any case",
         [] {
             return Flag(IsDataModeCommandLine({"-SQLSCRIPT", "TEXTS", "a.fmb"}));
         }},
    };
    return probes;
}

std::vector<std::string> Answers() {
    std::vector<std::string> answers;
    for (const TProbe& probe : Probes())
        answers.push_back(probe.answer());
    return answers;
}

class EngineLocaleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EngineLocaleTest, AnswersAsUnderC) {
    TScopedLocale classic("C");
    const std::vector<std::string> expected = Answers();
    TScopedLocale user(GetParam());
    if (!user.IsSet())
        GTEST_SKIP() << "locale " << GetParam()
                     << " is not installed (scripts/setup.sh generates it with localedef)";
    const std::vector<std::string> answers = Answers();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(expected[i], answers[i]) << Probes()[i].name;
}

TEST(EngineAsciiRules, ProbesUnderC) {
    // The answers under "C" are the engine's rules: only ASCII letters fold.
    TScopedLocale classic("C");
    EXPECT_EQ(UpperCase("istanbul içi ılık İzmir äöü item"), "ISTANBUL IçI ıLıK İZMIR äöü ITEM");
    EXPECT_EQ(CountPresent(9, {"FILTER0", "FILTER1"}, "Filter"), 2);
    EXPECT_TRUE(IsDataModeCommandLine({"-SQLSCRIPT", "TEXTS", "a.fmb"}));
}

std::string LocaleName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(UserLocales, EngineLocaleTest, ::testing::ValuesIn(kUserLocales),
                         LocaleName);

}  // namespace
