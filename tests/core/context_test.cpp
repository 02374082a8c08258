/*
 * Checks the logging contexts: a detail holder is made only for non-empty text, the console
 * context writes each message and then its detail verbatim with one newline after each, and the
 * base context drops everything and answers with nothing.
 */
#include "core/context.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Context, CreateDetailHoldsOnlyNonEmptyTexts) {
    EXPECT_EQ(TContextBase::CreateDetail(""), nullptr);
    const auto holder = TContextBase::CreateDetail("line 1\nline 2");
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->Expanded);
    EXPECT_EQ(holder->Detail, "line 1\nline 2");
}

TEST(Context, ConsoleWritesTextThenDetailAsLines) {
    std::ostringstream out;
    TUIConsoleContext console(out);
    console.Log("");
    console.Log("Found 'x'", "begin\r\n  null;\r\nend;");
    console.Log("last");
    // An empty message still produces its newline, and the CR LF pairs inside the detail pass
    // through untouched.
    EXPECT_EQ(out.str(), "\nFound 'x'\nbegin\r\n  null;\r\nend;\nlast\n");
}

TEST(Context, BaseContextIsSilentAndNeverCancels) {
    TContextBase context;
    context.Start();
    context.Log("ignored", "ignored");
    context.SetProgressMax(3);
    EXPECT_FALSE(context.Cancelled());
    EXPECT_EQ(context.TreeContext(), nullptr);
    TContextTreeBase tree(&context);
    EXPECT_EQ(tree.AddRoot("root"), nullptr);
}
