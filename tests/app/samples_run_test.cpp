// qlt on the sample modules and documents: choosing the adapter from the command line, every
// sample document, and a Replace that must change exactly the selected values in the XML.

#include <gtest/gtest.h>

#include <regex>

#include "app/qlt_process.h"

namespace {

using TLines = std::vector<std::string>;

// Keeps the lines that begin with prefix, in their original order. rfind(prefix, 0) can only match
// at position 0, so it tests for a prefix without searching the rest of the line.
TLines Starting(const TLines& lines, const std::string& prefix) {
    TLines found;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0)
            found.push_back(l);
    return found;
}

// Every spelling in kNames must resolve to the same class identifier and library, so each one must
// produce this same first line.
const std::string kSelectedLine =
    "Adapter {CE37E8AB-B185-4569-9395-663747E1DB6D} selected: ifd2f10, OpenApi 9.0.04.01.00";

TEST(AdapterOption, SelectsAndStoresTheAdapter) {
    TSampleCopy work;
    const TLines find = {"-find", "Customer", "-prop", "Prompt", "orders.fmb"};
    // The library name, a second name in two letter cases, and the class identifier with braces
    // and in lower case without them must all select the one adapter.
    const TLines kNames[] = {{"ifd2f10"},
                             {"qltf10"},
                             {"QLTF10"},
                             {"{CE37E8AB-B185-4569-9395-663747E1DB6D}"},
                             {"ce37e8ab-b185-4569-9395-663747e1db6d"}};
    for (const auto& name : kNames) {
        SCOPED_TRACE(name[0]);
        // A new home for each name, so a selection stored by an earlier pass cannot make a later
        // one pass.
        TQltHome home(false);
        TLines args{"-adapter", name[0]};
        args.insert(args.end(), find.begin(), find.end());
        const TQltRun run = RunQlt(args, work.Path(), home.Path());
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.front(), kSelectedLine);
        EXPECT_EQ(Starting(run.lines, "Match in"),
                  TLines{"Match in Item ORD.CUST_NO property Prompt: Customer"});
        // The next run finds the adapter selected.
        const TQltRun next = RunQlt(find, work.Path(), home.Path());
        // This run has no -adapter option, so its single match shows that the first run stored the
        // choice in home.
        EXPECT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(Starting(next.lines, "Match in").size(), 1u) << next.output;
    }
}

TEST(AdapterOption, UnknownAdapterIsAParameterError) {
    TSampleCopy work;
    TQltHome home;
    const TQltRun run =
        RunQlt({"-adapter", "ifd2f60", "-find", "x", "orders.fmb"}, work.Path(), home.Path());
    // An unknown adapter stops the run before any search, so only the error and the closing line
    // appear, with exit code 2.
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_EQ(run.lines.size(), 2u) << run.output;
    EXPECT_EQ(run.lines[0],
              "unknown adapter \"ifd2f60\"; registered: qltf10 "
              "{CE37E8AB-B185-4569-9395-663747E1DB6D} (QLT Forms 10g R1 Open Api Library)");
    EXPECT_EQ(run.lines[1], "exit after parameter error(s)");
}

TEST(SampleDocuments, EveryKindRunsOnACopy) {
    struct Case {
        const char* document;
        TLines expected;  // lines that must be in the output, in this order
    };
    const Case kCases[] = {
        {"find-customer.qlo",
         {"Find: Contains \"customer\"", "Ignore Case",
          "Match in Item ORD.CUST_NO property Prompt: Customer",
          "Match in Menu Item WINDOWS_MENU.MI_CUSTOMERS property Label: &Customers"}},
        {"replace-customer.qlo",
         {"Replace with: Literal Replace Match Client", "replace with: Client"}},
        {"set-item-font.qlo", {"set Item CUST.CUST_NO property Font Name: Verdana"}},
        {"add-alert.qlo", {"Duplicating object Alert ALERT_STOP under Form Module CUSTOMERS"}},
        {"delete-key-exit.qlo", {"Deleting object Trigger KEY-EXIT"}},
        {"set-coordinates.qlo", {"Set Coordinate System", "Set coordinate system"}},
    };
    // One home is shared, but each document gets a fresh copy, so the edits of one document
    // (replace, delete, duplicate) cannot change what the next one finds.
    TQltHome home;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.document);
        TSampleCopy work;
        const TQltRun run = RunQlt({"-exec", c.document}, work.Path(), home.Path());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(Starting(run.lines, "Error").empty()) << run.output;
        // at only moves forward: each expected line is searched from where the previous one was
        // found. The lines must therefore appear in this order, though other lines may come
        // between them.
        auto at = run.lines.begin();
        for (const auto& line : c.expected) {
            at = std::find(at, run.lines.end(), line);
            ASSERT_NE(at, run.lines.end()) << "missing: " << line << "\n" << run.output;
        }
    }
}

// The text with "Customer" replaced by "Client" inside the values of the attributes Prompt,
// Hint and Title, and nowhere else.
std::string ExpectedAfterReplace(const std::string& text) {
    // The leading space makes only a whole attribute name match. [^"]* keeps the match inside one
    // quoted value.
    static const std::regex kAttribute(R"( (Prompt|Hint|Title)="[^"]*")");
    std::string out;
    auto last = text.cbegin();
    // Matches are visited left to right, and the text between them is copied unchanged.
    for (std::sregex_iterator it(text.begin(), text.end(), kAttribute), end; it != end; ++it) {
        out.append(last, (*it)[0].first);
        // For example, ` Prompt="Customer Customers"` becomes ` Prompt="Client Clients"`, while a
        // Name attribute holding Customer is left alone.
        out += std::regex_replace((*it)[0].str(), std::regex("Customer"), "Client");
        last = (*it)[0].second;
    }
    // Copies the tail after the last match; with no match at all, this is the whole text.
    out.append(last, text.cend());
    return out;
}

TEST(SampleDocuments, ReplaceChangesExactlyTheSelectedValues) {
    TQltHome home;
    TSampleCopy work;
    const TQltRun run = RunQlt({"-exec", "replace-customer.qlo"}, work.Path(), home.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int changedFiles = 0;
    for (const char* file : {"customers.fmb", "orders.fmb", "products.fmb", "ordmenu.mmb",
                             "stdlib.olb", "ordlib.pll"}) {
        SCOPED_TRACE(file);
        // before comes from the untouched sample directory, and after from the copy the run
        // edited.
        const std::string before = ReadFileText(std::string(QLT_SAMPLES) + "/" + file);
        const std::string after = ReadFileText(work.File(file));
        EXPECT_EQ(after, ExpectedAfterReplace(before));
        // The bool counts as 1 for each file that changed.
        changedFiles += after != before;
    }
    // Only two of the six files hold such values. The other four must come back byte for byte,
    // which the EXPECT_EQ above checks, because ExpectedAfterReplace returns their text unchanged.
    EXPECT_EQ(changedFiles, 2);
}

}  // namespace
